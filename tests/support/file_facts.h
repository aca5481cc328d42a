// A test's files as the file system holds them, for Qt tests: a file's
// status (its inode, links, owner and mode), the names in a folder, a hard
// link made as a fixture.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace yamikaze::testing {

// The status of the path itself (a link's own); a fixture that is not there
// ends the test run.
inline struct stat StatOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) qFatal("cannot stat a fixture");
  return info;
}

// Every name in the folder, hidden ones too, sorted.
inline QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                QDir::NoDotAndDotDot);
}

inline bool Link(const QString& from, const QString& to) {
  return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace yamikaze::testing
