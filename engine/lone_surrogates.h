// Lone surrogates stay lone. Where a stage drops a mark (ー, ゛, ゜) that
// stands between a high surrogate and a low one, the two would come out as
// one character that nobody typed: there the mark stays.
#pragma once

#include <string_view>

namespace yamikaze::fast {

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Whether taking out everything between `before` and `after` joins them into a pair.
constexpr bool WouldJoin(char16_t before, char16_t after) {
  return IsHighSurrogate(before) && IsLowSurrogate(after);
}

// What a kana run between a high and a low surrogate keeps of its marks. Its
// conversion is empty only where it holds nothing but the marks ー ｰ ゛ ゜ ﾞ
// ﾟ; then one stays, the last that the stages drop: ー where the run has a
// long-vowel mark, else ゛ where all are voiced marks, else ゜. 0 for a run
// that holds anything else.
char16_t MarkKeptBetweenSurrogates(std::u16string_view run);

}  // namespace yamikaze::fast
