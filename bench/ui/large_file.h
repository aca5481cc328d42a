// The large file that the window's benchmarks open: lines of code page 932
// ended by CR LF, repeated in turn up to a size.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>

#include "text_encoding.h"

// The lines in turn, each in code page 932 with CR LF, until the file holds
// at least `bytes`. Every character of the lines has a code there.
template <std::size_t N>
QByteArray RepeatedLines(const char16_t* const (&lines)[N], qint64 bytes) {
  QByteArray file;
  file.reserve(bytes + 100);
  for (std::size_t i = 0; file.size() < bytes; ++i)
    file += *EncodeCodePage932(QString::fromUtf16(lines[i % N]) + QStringLiteral("\r\n"));
  return file;
}

// Writes the bytes as the whole file; false when they could not all be written.
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}
