#include "fitted_file_columns.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTreeView>

FittedFileColumns::FittedFileColumns(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) {
  // Qt makes the dialog's views and file model as it first shows it.
  dialog->installEventFilter(this);
}

bool FittedFileColumns::eventFilter(QObject* watched, QEvent* event) {
  if (watched != dialog_ || event->type() != QEvent::Show) return false;
  // The folder is read in the background: its details come after the show.
  if (auto* files = dialog_->findChild<QFileSystemModel*>())
    connect(files, &QFileSystemModel::directoryLoaded, this, &FittedFileColumns::fit,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
  fit();
  return false;
}

void FittedFileColumns::fit() {
  auto* view = dialog_->findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view || !view->model()) return;
  for (int column = 1; column < view->model()->columnCount(view->rootIndex()); ++column)
    view->resizeColumnToContents(column);
}
