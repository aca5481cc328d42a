// The three normalisation stages, each fused into one left-to-right pass with
// a lookbehind of one code unit. They give exactly what the stages' sequences
// of whole-text passes give (the reference), in time linear in the text.
#pragma once

#include <string>
#include <string_view>

namespace yamikaze::fast {

// Half-width kana and punctuation to full-width, half-width marks merged or
// made full-width, hiragana to katakana. `out` is overwritten.
void Zenkanaka(std::u16string_view source, std::u16string& out);

// Whether betsukana drops every long-vowel mark of `source`: its first code
// unit, once the full-width voiced and semi-voiced marks are gone, is ー.
bool LeadsWithLongVowel(std::u16string_view source);

// Folds, drops the full-width marks and writes out long vowels. With
// `dropLongVowels` every long-vowel mark goes instead (the leading-mark rule,
// decided by the caller for the whole text). `out` is overwritten.
void Betsukana(std::u16string_view source, bool dropLongVowels, std::u16string& out);

// ン and small kana to full-size kana; long-vowel marks removed. `out` is overwritten.
void Juui(std::u16string_view source, std::u16string& out);

}  // namespace yamikaze::fast
