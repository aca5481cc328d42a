/*
 * Reads a file whole, has its bytes decoded, then rewrites the line breaks so that every line, the
 * last included, ends in CR LF.
 */
#include "text_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr QStringView kLineEnd = u"\r\n";

bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

}  // namespace

std::optional<FileReading> OpenTextFile(const QString& path) {
  // Only regular files: a named pipe or a device could block or never end.
  if (!QFileInfo(path).isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // readAll returns what it got before a failure, so only the error state shows a cut-off read.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  FileReading reading = DecodeFileBytes(bytes);
  // firstBad still counts bytes in the file, not units of this text.
  reading.text = BoxTextFromFileText(reading.text);
  return reading;
}

std::optional<QString> ReadTextFile(const QString& path) {
  std::optional<FileReading> reading = OpenTextFile(path);
  if (!reading || reading->detection.encoding == yamikaze::codec::FileEncoding::NotText)
    return std::nullopt;
  return std::move(reading->text);
}

QString BoxTextFromFileText(QStringView text) {
  QString boxText;
  boxText.reserve(text.size() + text.size() / 8 + kLineEnd.size());
  qsizetype lineStart = 0;
  while (lineStart < text.size()) {
    qsizetype lineEnd = lineStart;
    while (lineEnd < text.size() && !IsLineEnd(text[lineEnd])) ++lineEnd;
    boxText += text.sliced(lineStart, lineEnd - lineStart);
    boxText += kLineEnd;
    // CR LF is one break: in "a\r\nb" lineEnd goes from 1 to 2 and the next line starts at 3, with
    // no empty line between.
    if (lineEnd < text.size() && text[lineEnd] == u'\r' && lineEnd + 1 < text.size() &&
        text[lineEnd + 1] == u'\n')
      ++lineEnd;
    lineStart = lineEnd + 1;
  }
  return boxText;
}

bool IsExistingFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}
