/*
 * Reads UTF-16 unit by unit in the given byte order, copying valid units unchanged and replacing
 * surrogates without a partner.
 */
#include "yamikaze/codec/utf16.h"

namespace yamikaze::codec {

DecodedText DecodeUtf16(std::string_view text, ByteOrder order, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t units = text.size() / 2;
  const auto unit = [&](std::size_t i) { return Utf16UnitAt(bytes + 2 * i, order); };
  DecodedText decoded;
  decoded.text.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t c = unit(i);
    // A high surrogate before another high one is replaced alone, so the second can still pair.
    if (IsHighSurrogate(c) && i + 1 < units && IsLowSurrogate(unit(i + 1))) {
      decoded.text += c;
      decoded.text += unit(++i);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      decoded.Replace(offset + 2 * i);
    } else {
      decoded.text += c;
    }
  }
  // The division rounds down: five bytes give two units, and the byte at 4 is replaced here.
  if (text.size() % 2 != 0) decoded.Replace(offset + text.size() - 1);
  return decoded;
}

}  // namespace yamikaze::codec
