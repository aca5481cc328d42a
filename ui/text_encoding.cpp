/*
 * Carries text and bytes between Qt's types and the codec's standard ones. Input goes in as views
 * of the caller's storage, and results are copied into Qt containers of their own. Code page 932
 * refuses a whole text for one character it lacks, whereas UTF-8 goes on with a replacement.
 */
#include "text_encoding.h"

#include <QStringEncoder>

#include <string_view>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/file_text.h"

namespace {

std::string_view BytesOf(QByteArrayView bytes) { return {bytes.data(), std::size_t(bytes.size())}; }

std::u16string_view UnitsOf(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

FileReading ReadingOf(const yamikaze::codec::FileText& read) {
  const std::u16string& text = read.decoded.text;
  // A firstBad of 0 can mean the file's first byte or no bad byte, so look at replaced first.
  return {QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())),
          read.detection, read.decoded.replaced, read.decoded.firstBad.value_or(0)};
}

}  // namespace

FileReading DecodeFileBytes(QByteArrayView bytes) {
  return ReadingOf(yamikaze::codec::ReadFileText(BytesOf(bytes)));
}

FileReading DecodeFileBytesAs(QByteArrayView bytes, yamikaze::codec::FileEncoding encoding) {
  return ReadingOf(yamikaze::codec::ReadFileTextAs(BytesOf(bytes), encoding));
}

std::optional<QByteArray> EncodeCodePage932(QStringView text) {
  const yamikaze::codec::EncodedText encoded = yamikaze::codec::EncodeCp932(UnitsOf(text));
  if (encoded.firstUnencodable) return std::nullopt;
  return QByteArray(encoded.bytes.data(), qsizetype(encoded.bytes.size()));
}

LoneSurrogates FindLoneSurrogates(QStringView text) {
  LoneSurrogates lone;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isSurrogate()) continue;
    // A proper pair is stepped over whole: D83D DE00 D83D gives a count of 1 and a first of 2.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (lone.count++ == 0) lone.first = i;
  }
  return lone;
}

QByteArray EncodeUtf8(QStringView text) {
  QStringEncoder encoder(QStringEncoder::Utf8);
  return encoder.encode(text);
}
