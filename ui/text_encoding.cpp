#include "text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// Qt's (ICU's) name of Windows' code page 932.
constexpr char kCodePage932[] = "windows-31j";

// The UTF-8 byte-order mark.
constexpr QByteArrayView kUtf8Bom{"\xEF\xBB\xBF", 3};

// ASCII control codes that ICU's windows-31j table rotates (0x1A reads as
// U+001C, 0x1C as U+007F, 0x7F as U+001A) while Windows maps each to itself.
// They never take part in a double-byte character, so they bypass the
// converter and keep their own code.
constexpr char16_t kRotatedControls[] = {0x1A, 0x1C, 0x7F};

// What ICU puts in place of an invalid byte: with 0x7F kept away from the
// converter, every U+001A it produces stands for an invalid byte.
constexpr QChar kIcuSubstitute{0x1A};

// Never a trail byte, so it completes a lead byte left at the end of a run
// as an invalid byte of its own.
constexpr QByteArrayView kRunEnd{"\n", 1};

bool IsRotatedControl(char16_t c) {
  return std::find(std::begin(kRotatedControls), std::end(kRotatedControls), c) !=
         std::end(kRotatedControls);
}

bool IsAscii(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

// Valid UTF-8 decoded, or nothing.
std::optional<QString> DecodeStrictUtf8(QByteArrayView bytes) {
  // Stateless: an incomplete character at the end counts as an error too.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QString DecodeUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  return decoder.decode(bytes);
}

// Decodes a run of bytes without rotated control codes and appends it.
void AppendCodePage932Run(QStringDecoder& decoder, QByteArrayView run, QString& text) {
  if (run.isEmpty()) return;
  QString part = decoder.decode(run);
  part += decoder.decode(kRunEnd);
  part.chop(1);
  part.replace(kIcuSubstitute, QChar::ReplacementCharacter);
  text += part;
}

QString DecodeCodePage932(QByteArrayView bytes) {
  // Constructed here and never moved: a moved Qt 6.4 ICU converter stops
  // reporting errors and dangles (CVE-2024-33861).
  QStringDecoder decoder(kCodePage932);
  QString text;
  text.reserve(bytes.size());
  qsizetype start = 0;
  for (;;) {
    const auto control = std::find_if(bytes.begin() + start, bytes.end(), [](char b) {
      return IsRotatedControl(static_cast<unsigned char>(b));
    });
    const qsizetype end = control - bytes.begin();
    AppendCodePage932Run(decoder, bytes.sliced(start, end - start), text);
    if (end == bytes.size()) return text;
    text += QChar(static_cast<unsigned char>(bytes[end]));
    start = end + 1;
  }
}

}  // namespace

bool HasCodePage932() {
  const QStringDecoder decoder(kCodePage932);
  const QStringEncoder encoder(kCodePage932);
  return decoder.isValid() && encoder.isValid();
}

QString DecodeFileBytes(QByteArrayView bytes) {
  if (bytes.startsWith(kUtf8Bom)) return DecodeUtf8(bytes);  // Qt drops the byte-order mark
  if (!IsAscii(bytes)) {
    if (auto text = DecodeStrictUtf8(bytes)) return *std::move(text);
  }
  return DecodeCodePage932(bytes);
}

std::optional<QByteArray> EncodeCodePage932(QStringView text) {
  // ICU writes nothing for a lone surrogate at the end of a run, and says nothing.
  if (!text.isValidUtf16()) return std::nullopt;
  // Constructed here and never moved (CVE-2024-33861).
  QStringEncoder encoder(kCodePage932);
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  qsizetype start = 0;
  for (;;) {
    const auto control = std::find_if(text.begin() + start, text.end(),
                                      [](QChar c) { return IsRotatedControl(c.unicode()); });
    const qsizetype end = control - text.begin();
    if (end > start) bytes += encoder.encode(text.sliced(start, end - start));
    if (end == text.size()) break;
    bytes += static_cast<char>(text[end].unicode());
    start = end + 1;
  }
  // ICU puts FC FC for a character it cannot encode and sets the error.
  if (encoder.hasError()) return std::nullopt;
  return bytes;
}

QByteArray EncodeUtf8(QStringView text) {
  QStringEncoder encoder(QStringEncoder::Utf8);
  return encoder.encode(text);
}
