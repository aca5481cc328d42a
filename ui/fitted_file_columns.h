// Sizes the columns of Qt's own file dialog to what they hold. Qt gives them
// widths measured on English samples ("128.88 GB", "mp3Folder"), which cut
// the Japanese type, size and date to "フ…ー" and "2026/1…". Each time the
// dialog shows and each time it has read a folder, every column but the
// name takes the width of its widest text; the user can still drag them.
#pragma once

#include <QObject>

class QFileDialog;

class FittedFileColumns final : public QObject {
 public:
  // Watches the dialog; owned by it. A native dialog has no views of Qt's
  // and is left as it is.
  explicit FittedFileColumns(QFileDialog* dialog);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();

  QFileDialog* dialog_;
};
