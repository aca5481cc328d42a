// The three normalisation stages, each fused into one left-to-right pass with
// a lookbehind of one code unit. They give exactly what the stages' sequences
// of whole-text passes give (the reference), in time linear in the text.
#pragma once

#include <string>
#include <string_view>

namespace yamikaze::fast {

// Each stage writes to `out`, which has room for the most it may write, and
// returns how many code units it wrote; the overloads on a string overwrite it.

// Half-width kana and punctuation to full-width, half-width marks merged or
// made full-width, hiragana to katakana. Writes at most source.size() units.
std::size_t Zenkanaka(std::u16string_view source, char16_t* out);
inline void Zenkanaka(std::u16string_view source, std::u16string& out) {
  out.resize(source.size());
  out.resize(Zenkanaka(source, out.data()));
}

// Whether betsukana drops every long-vowel mark of `source`: its first code
// unit, once the full-width voiced and semi-voiced marks are gone, is ー.
bool LeadsWithLongVowel(std::u16string_view source);

// Folds, drops the full-width marks and writes out long vowels. With
// `dropLongVowels` every long-vowel mark goes instead (the leading-mark rule,
// decided by the caller for the whole text). Writes at most source.size()
// + BetsukanaGrowth(source) units: ヲ, which becomes ウオ, is the only growth.
// `out` may overlap `source` where it starts BetsukanaGrowth(source) or more
// units before it: no unit is overwritten before it has been read.
std::size_t Betsukana(std::u16string_view source, bool dropLongVowels, char16_t* out);
// How many code units Betsukana adds to `source`: one for each ヲ.
std::size_t BetsukanaGrowth(std::u16string_view source);

inline void Betsukana(std::u16string_view source, bool dropLongVowels, std::u16string& out) {
  out.resize(source.size() + BetsukanaGrowth(source));
  out.resize(Betsukana(source, dropLongVowels, out.data()));
}

// Zenkanaka and then betsukana in one pass, for the texts that hold no
// half-width mark (most kana runs): there Zenkanaka maps unit by unit.
// Returns kHalfWidthMarkMet, what it wrote meaning nothing, where it meets
// one (or a U+0000, which no kana run holds). Writes at most source.size() +
// ZenkanakaBetsukanaGrowth(source) units.
inline constexpr std::size_t kHalfWidthMarkMet = static_cast<std::size_t>(-1);
std::size_t ZenkanakaBetsukana(std::u16string_view source, bool dropLongVowels, char16_t* out);
// One for each unit that becomes ヲ (ヲ, を and ｦ), which becomes ウオ.
std::size_t ZenkanakaBetsukanaGrowth(std::u16string_view source);

// ン and small kana to full-size kana; long-vowel marks removed. Writes at
// most source.size() units; `out` may be where `source` is.
std::size_t Juui(std::u16string_view source, char16_t* out);
inline void Juui(std::u16string_view source, std::u16string& out) {
  out.resize(source.size());
  out.resize(Juui(source, out.data()));
}

}  // namespace yamikaze::fast
