// How much a decoded text looks like Japanese as people write it, for
// choosing between readings of bytes that decode in more than one encoding.
// A wrong reading of Japanese bytes shows as mojibake of a known shape:
// half-width katakana mixed with kanji, rare kanji, private-use characters,
// C1 controls. A right one is kana, common kanji and punctuation, or
// half-width katakana on their own.
#pragma once

#include <cstddef>
#include <string_view>

namespace yamikaze::codec {

struct TextLook {
  long score = 0;              // the sum over the characters beyond ASCII
  std::size_t characters = 0;  // characters beyond ASCII

  // The score per character beyond ASCII, 0 for a text without any.
  double Average() const {
    return characters == 0 ? 0.0 : static_cast<double>(score) / static_cast<double>(characters);
  }
};

TextLook LookOf(std::u16string_view text);

}  // namespace yamikaze::codec
