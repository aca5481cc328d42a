// Splitting a text into kana runs. No pattern of any stage holds a code unit
// outside the kana blocks, and nothing the stages write is a kana that a later
// pattern could join across a boundary, so each maximal run of kana-block code
// units converts on its own and everything between runs is copied as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace yamikaze::fast {

// Hiragana, katakana and their marks (U+3041..U+30FF), and the half-width
// katakana with their punctuation and marks (U+FF61..U+FF9F).
constexpr bool IsKanaBlock(char16_t c) {
  return static_cast<char16_t>(c - 0x3041) <= 0x30FF - 0x3041 ||
         static_cast<char16_t>(c - 0xFF61) <= 0xFF9F - 0xFF61;
}

// FindKana past its first few code units: a block at a time.
std::size_t FindKanaByBlocks(std::u16string_view text, std::size_t from);

// Position of the first kana-block code unit at or after `from`, or text.size().
inline std::size_t FindKana(std::u16string_view text, std::size_t from) {
  // Prose has a kana every few characters: look at those first, one by one.
  const std::size_t near = text.size() - from < 8 ? text.size() : from + 8;
  for (std::size_t at = from; at < near; ++at)
    if (IsKanaBlock(text[at])) return at;
  return near == text.size() ? near : FindKanaByBlocks(text, near);
}

// Position of the first code unit at or after `from` that is not kana-block,
// or text.size().
inline std::size_t FindRunEnd(std::u16string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && IsKanaBlock(text[at])) ++at;
  return at;
}

}  // namespace yamikaze::fast
