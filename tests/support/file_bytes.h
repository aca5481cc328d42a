// A test file's bytes, written as a fixture and read back as a result. For
// Qt tests, which link Qt themselves.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace yamikaze::testing {

// Writes the bytes as the whole file; a file that cannot be written fails the test.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The whole file; "(unreadable)", which no test expects, when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace yamikaze::testing
