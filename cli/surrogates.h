// Surrogate pairs in UTF-16, the text the engine converts: what the filter
// encodes a character at a time must take a pair whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "yamikaze/codec/utf16.h"

namespace yamikaze::cli {

using codec::IsHighSurrogate;
using codec::IsLowSurrogate;

// The character at `at` of a UTF-16 text, a surrogate pair taken whole.
constexpr char32_t CharacterAt(std::u16string_view text, std::size_t at) {
  const char16_t c = text[at];
  if (IsHighSurrogate(c) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]))
    return 0x10000 + ((c - 0xD800u) << 10) + (text[at + 1] - 0xDC00u);
  return c;
}

}  // namespace yamikaze::cli
