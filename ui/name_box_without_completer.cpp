/*
 * Waits for the dialog's Show event, then finds the name box by its object name and removes its
 * completer.
 */
#include "name_box_without_completer.h"

#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>

NameBoxWithoutCompleter::NameBoxWithoutCompleter(QFileDialog* dialog)
    : QObject(dialog), dialog_(dialog) {
  // Qt makes the dialog's controls as it first shows it.
  dialog->installEventFilter(this);
}

bool NameBoxWithoutCompleter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dialog_ && event->type() == QEvent::Show) {
    if (auto* nameBox = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      nameBox->setCompleter(nullptr);
  }
  // False lets the dialog handle its own events as usual.
  return false;
}
