#include "result_menu.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

ResultMenu::ResultMenu(QPlainTextEdit* box, QAction* copyResult)
    : QObject(box), box_(box), copyResult_(copyResult) {
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box, &QWidget::customContextMenuRequested, this, &ResultMenu::popUp);
}

// As the box's own menu: popped up, not run in a loop of its own, and gone
// when closed. The place is the viewport's, as a scroll area reports it.
void ResultMenu::popUp(const QPoint& place) {
  QMenu* menu = box_->createStandardContextMenu(place);
  menu->setObjectName(QStringLiteral("outputtxtMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* qtsFirst = menu->actions().value(0);
  menu->insertAction(qtsFirst, copyResult_);
  menu->insertSeparator(qtsFirst);
  copyResult_->setEnabled(!box_->document()->isEmpty());
  menu->popup(box_->viewport()->mapToGlobal(place));
}
