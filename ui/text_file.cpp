/*
 * Reads a whole file, decodes it and ends its lines as a text box holds them. The opening
 * functions share one routine and differ in the decoder they pass to it; a failure to open or read
 * gives nothing. Bytes judged to be no text still yield a reading, except from ReadTextFile, which
 * turns them down.
 */
#include "text_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr QStringView kLineEnd = u"\r\n";

bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// The file's bytes decoded by `decode`, as a text box holds them.
template <typename Decode>
std::optional<FileReading> OpenDecoded(const QString& path, Decode decode) {
  // Only regular files: a named pipe or a device could block or never end.
  if (!QFileInfo(path).isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // readAll returns what it got before an error, so without this test a cut-off text would pass
  // for the whole.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  FileReading reading = decode(bytes);
  // Only the text changes: firstBad still counts bytes in the file.
  reading.text = BoxTextFromFileText(reading.text);
  return reading;
}

}  // namespace

std::optional<FileReading> OpenTextFile(const QString& path) {
  return OpenDecoded(path, [](const QByteArray& bytes) { return DecodeFileBytes(bytes); });
}

std::optional<FileReading> OpenTextFileAs(const QString& path,
                                          yamikaze::codec::FileEncoding encoding) {
  return OpenDecoded(
      path, [encoding](const QByteArray& bytes) { return DecodeFileBytesAs(bytes, encoding); });
}

std::optional<QString> ReadTextFile(const QString& path) {
  std::optional<FileReading> reading = OpenTextFile(path);
  if (!reading || reading->detection.encoding == yamikaze::codec::FileEncoding::NotText)
    return std::nullopt;
  return std::move(reading->text);
}

// CR, LF and CR LF each become CR LF, and the last line gets one too: "a\nb" becomes "a\r\nb\r\n".
// An empty text stays empty.
QString BoxTextFromFileText(QStringView text) {
  QString boxText;
  boxText.reserve(text.size() + text.size() / 8 + kLineEnd.size());
  qsizetype lineStart = 0;
  while (lineStart < text.size()) {
    qsizetype lineEnd = lineStart;
    while (lineEnd < text.size() && !IsLineEnd(text[lineEnd])) ++lineEnd;
    boxText += text.sliced(lineStart, lineEnd - lineStart);
    boxText += kLineEnd;
    // Takes CR LF as one break; otherwise its LF would add an empty line.
    if (lineEnd < text.size() && text[lineEnd] == u'\r' && lineEnd + 1 < text.size() &&
        text[lineEnd + 1] == u'\n')
      ++lineEnd;
    lineStart = lineEnd + 1;
  }
  return boxText;
}

// Also true for pipes and devices, which OpenDecoded refuses.
bool IsExistingFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}
