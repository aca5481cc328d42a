// The file dialog's columns in the program's locale. Qt's file model writes
// sizes and dates in the desktop's locale (QLocale::system(), which the
// program's Japanese default does not reach) and names a folder "Folder",
// which Qt's Japanese translation lacks; under the C locale a dialog showed
// "90 bytes" and "24 Dec" beside Japanese buttons. This proxy, between the
// dialog's views and its file model, writes those three columns anew in
// QLocale(), the program's Japanese.
#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

class JapaneseFileColumns final : public QIdentityProxyModel {
 public:
  // Puts itself between the dialog's views and its file model; owned by the
  // dialog. A native dialog has no views of Qt's and is left as it is.
  static void Install(QFileDialog* dialog);

  QVariant data(const QModelIndex& index, int role) const override;

 private:
  using QIdentityProxyModel::QIdentityProxyModel;
};
