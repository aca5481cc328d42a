// Texts in UTF-16, as files hold them behind a byte-order mark.
#pragma once

#include <cstddef>
#include <string_view>

#include "yamikaze/codec/decoded_text.h"

namespace yamikaze::codec {

enum class ByteOrder { LittleEndian, BigEndian };

// The code unit of the two bytes at `bytes`.
constexpr char16_t Utf16UnitAt(const unsigned char* bytes, ByteOrder order) {
  return static_cast<char16_t>(order == ByteOrder::LittleEndian ? bytes[1] << 8 | bytes[0]
                                                                : bytes[0] << 8 | bytes[1]);
}
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// A lone surrogate, and an odd byte at the end, read as U+FFFD. `offset` is
// added to every offset reported.
DecodedText DecodeUtf16(std::string_view bytes, ByteOrder order, std::size_t offset = 0);

}  // namespace yamikaze::codec
