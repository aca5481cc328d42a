// Writes what the desktop program's code page 932 codec does, for the browser
// test to hold the page's codec against: one line per BMP character,
// "E <code point> <bytes>" with the bytes in hex or "-" when the desktop
// program cannot save that character; then one line per single byte and per
// two-byte code (lead 0x81-0x9F or 0xE0-0xFC, any trail 0x40-0xFC),
// "D <bytes> <UTF-16 code units read from them>".
#include <QByteArray>
#include <QString>

#include <cstdio>

#include "text_encoding.h"

namespace {

void PrintHex(const QByteArray& bytes) {
  for (char b : bytes) std::printf("%02X", static_cast<unsigned char>(b));
}

void PrintEncodings() {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const QChar unit(static_cast<char16_t>(c));
    const auto bytes = EncodeCodePage932(QStringView(&unit, 1));
    std::printf("E %04X ", static_cast<unsigned>(c));
    if (bytes)
      PrintHex(*bytes);
    else
      std::printf("-");
    std::printf("\n");
  }
}

void PrintDecoding(const QByteArray& bytes) {
  std::printf("D ");
  PrintHex(bytes);
  // As a file's bytes: with a non-ASCII byte and no valid UTF-8, code page 932.
  const QString text = DecodeFileBytes(bytes);
  for (QChar unit : text) std::printf(" %04X", unit.unicode());
  std::printf("\n");
}

bool IsLeadByte(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void PrintDecodings() {
  for (int b = 0x80; b <= 0xFF; ++b) PrintDecoding(QByteArray(1, static_cast<char>(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      QByteArray code;
      code.append(static_cast<char>(lead)).append(static_cast<char>(trail));
      PrintDecoding(code);
    }
  }
}

}  // namespace

int main() {
  if (!HasCodePage932()) {
    std::fprintf(stderr, "desktop_code_page_932: this Qt has no code page 932 converter\n");
    return 1;
  }
  PrintEncodings();
  PrintDecodings();
  return 0;
}
