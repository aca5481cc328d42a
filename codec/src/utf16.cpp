/*
 * Builds code units from byte pairs in the given order and copies them, keeping surrogate pairs
 * and replacing lone surrogates.
 */
#include "yamikaze/codec/utf16.h"

namespace yamikaze::codec {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

DecodedText DecodeUtf16(std::string_view text, ByteOrder order, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t units = text.size() / 2;
  // Put together byte by byte, so the text needs no alignment; `i` must be below `units`.
  const auto unit = [&](std::size_t i) {
    const unsigned first = bytes[2 * i], second = bytes[2 * i + 1];
    return static_cast<char16_t>(order == ByteOrder::LittleEndian ? second << 8 | first
                                                                  : first << 8 | second);
  };
  DecodedText decoded;
  decoded.text.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t c = unit(i);
    if (IsHigh(c) && i + 1 < units && IsLow(unit(i + 1))) {
      decoded.text += c;
      decoded.text += unit(++i);
    } else if (IsHigh(c) || IsLow(c)) {
      // Only this unit is replaced; the next is read on its own.
      decoded.Replace(offset + 2 * i);
    } else {
      decoded.text += c;
    }
  }
  // Comes after the loop so that firstBad keeps the earliest offset; five bytes report offset 4.
  if (text.size() % 2 != 0) decoded.Replace(offset + text.size() - 1);
  return decoded;
}

}  // namespace yamikaze::codec
