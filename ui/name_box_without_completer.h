// Takes the completer off the name box of Qt's own file dialog, so that no
// completion list can show. The list restarts a completion when the dialog's
// file model has read a folder; after a path typed at full speed and Enter
// that happens when the dialog has already closed, and the list then opens
// on its own, a borderless pop-up that holds the keyboard and eats the next
// key. While it shows it also takes Enter, so a typed path needs two. The
// dialog's file list still follows the name typed.
#pragma once

#include <QObject>

class QFileDialog;

class NameBoxWithoutCompleter final : public QObject {
 public:
  // Watches the dialog; owned by it. A native dialog has no name box of Qt's
  // and is left as it is.
  explicit NameBoxWithoutCompleter(QFileDialog* dialog);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFileDialog* dialog_;
};
