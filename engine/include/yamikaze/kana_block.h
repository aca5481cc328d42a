// The code units the engine converts: a text's kana runs are its maximal runs
// of kana-block code units, and everything between them passes unchanged. The
// filter's walks decode only these.
#pragma once

namespace yamikaze::fast {

// Hiragana, katakana and their marks (U+3041..U+30FF), and the half-width
// katakana with their punctuation and marks (U+FF61..U+FF9F).
constexpr bool IsKanaBlock(char16_t c) {
  return static_cast<char16_t>(c - 0x3041) <= 0x30FF - 0x3041 ||
         static_cast<char16_t>(c - 0xFF61) <= 0xFF9F - 0xFF61;
}

}  // namespace yamikaze::fast
