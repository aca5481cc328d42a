/*
 * Rewrites the size, type and date cells as the views ask for their display text; names and every
 * other role pass through from the file model unchanged.
 */
#include "japanese_file_columns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// QFileSystemModel's columns.
enum Column { kName = 0, kSize = 1, kType = 2, kDateModified = 3 };

// What the type column says of a folder.
constexpr QStringView kFolderType = u"フォルダー";

}  // namespace

void JapaneseFileColumns::Install(QFileDialog* dialog) {
  dialog->setProxyModel(new JapaneseFileColumns(dialog));
}

QVariant JapaneseFileColumns::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // The cast gives null while the source is not a QFileSystemModel, and the base class then
  // answers.
  if (role != Qt::DisplayRole || !files || index.column() == kName)
    return QIdentityProxyModel::data(index, role);
  // The views' index belongs to this proxy; fileInfo needs the file model's own.
  const QFileInfo file = files->fileInfo(mapToSource(index));
  switch (index.column()) {
    case kSize:
      return file.isDir() ? QString() : QLocale().formattedDataSize(file.size());
    case kType:
      return file.isDir() ? kFolderType.toString() : QIdentityProxyModel::data(index, role);
    case kDateModified:
      return QLocale().toString(file.lastModified(), QLocale::ShortFormat);
    default:
      return QIdentityProxyModel::data(index, role);
  }
}
