// The output box's right-click menu: the window's command that copies the
// whole result comes first, above Qt's own editing items, since taking the
// result out is what the box is for. Qt's items act on the box's selection;
// the command needs none and is disabled only while the box is empty.
#pragma once

#include <QObject>

class QAction;
class QPlainTextEdit;
class QPoint;

class ResultMenu final : public QObject {
 public:
  // Owned by the box; `copyResult` is the window's.
  ResultMenu(QPlainTextEdit* box, QAction* copyResult);

 private:
  void popUp(const QPoint& place);

  QPlainTextEdit* box_;
  QAction* copyResult_;
};
