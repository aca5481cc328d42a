// The conversion engine: turns the kana of a text into ateji kanji.
//
// Text is UTF-16, exactly as the text boxes count it. Every function is pure:
// it reads its argument, returns a new text and keeps nothing between calls.
#pragma once

#include <string>
#include <string_view>

namespace yamikaze {

// The whole conversion: Zenkanaka, betsukana, KanaToKan, Juui, KanaToKan.
std::u16string Convert(std::u16string_view text);

// The stages, each usable alone.
std::u16string Zenkanaka(std::u16string_view source);  // half-width and hiragana to katakana
std::u16string betsukana(std::u16string_view source);  // folds kana the dictionary lacks, writes out long vowels
std::u16string KanaToKan(std::u16string_view source);  // the ateji dictionary pass
std::u16string Juui(std::u16string_view source);       // leftover small kana and ン to full-size kana

// Replaces every occurrence of `find`, scanning left to right without overlap;
// nothing inserted is looked at again. An empty `find` changes nothing.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view find,
                          std::u16string_view with);

// The literal pipeline: every stage as its sequence of whole-text ReplaceAll
// passes. Slow, and kept as the oracle the fast engine is checked against.
namespace reference {
std::u16string Convert(std::u16string_view text);
std::u16string Zenkanaka(std::u16string_view source);
std::u16string betsukana(std::u16string_view source);
std::u16string KanaToKan(std::u16string_view source);
std::u16string Juui(std::u16string_view source);
}  // namespace reference

}  // namespace yamikaze
