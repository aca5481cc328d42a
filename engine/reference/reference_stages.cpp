// The literal pipeline: each stage is the fixed sequence of whole-text
// ReplaceAll passes that defines it, in its order. Nothing here is clever on
// purpose; the fast engine is proven against these functions.
#include "ateji_dictionary.h"
#include "kana_lists.h"
#include "yamikaze/reference.h"

namespace yamikaze::reference {
namespace {

std::u16string_view CharAt(std::u16string_view list, std::size_t index) {
  return list.substr(index, 1);
}

// One row of Zenkanaka's mark loop: takes every half-width mark of the row out
// of the text, searching from the start again after each one.
void ResolveMarks(std::u16string& text, const MarkRow& row) {
  for (std::size_t at = text.find(row.halfWidthMark); at != std::u16string::npos;
       at = text.find(row.halfWidthMark)) {
    const std::size_t k = at > 0 ? row.baseList.find(text[at - 1]) : std::u16string_view::npos;
    if (k != std::u16string_view::npos) {
      text.replace(at - 1, 2, 1, row.markedList[k]);
    } else {
      text[at] = row.fullWidthMark;
    }
  }
}

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// ReplaceAll(text, mark, u"") but for one rule of the system's own: a mark
// whose going would set a high surrogate right before a low one stays, since
// two lone surrogates would come out as one character that nobody typed.
std::u16string DropMark(std::u16string_view text, char16_t mark) {
  std::u16string result;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool joins = !result.empty() && IsHighSurrogate(result.back()) && at + 1 < text.size() &&
                       IsLowSurrogate(text[at + 1]);
    if (text[at] != mark || joins) result.push_back(text[at]);
  }
  return result;
}

}  // namespace

std::u16string Zenkanaka(std::u16string_view source) {
  std::u16string text(source);
  for (std::size_t p = 0; p < kHalfWidthList.size(); ++p)
    text = ReplaceAll(text, CharAt(kHalfWidthList, p), CharAt(kFullWidthList, p));
  for (const MarkRow& row : kMarkTable) ResolveMarks(text, row);
  for (std::size_t p = 0; p < kHiraganaList.size(); ++p)
    text = ReplaceAll(text, CharAt(kHiraganaList, p), CharAt(kKatakanaList, p));
  return text;
}

std::u16string betsukana(std::u16string_view source) {
  std::u16string text(source);
  text = ReplaceAll(text, u"ヲ", u"ウオ");
  for (std::size_t p = 0; p < kFoldFromList.size(); ++p)
    text = ReplaceAll(text, CharAt(kFoldFromList, p), CharAt(kFoldToList, p));
  text = DropMark(text, kFullVoiced);
  text = DropMark(text, kFullSemiVoiced);
  text = ReplaceAll(text, u"ンー", u"ンン");
  text = ReplaceAll(text, u"ーー", u"ー");
  if (!text.empty() && text.front() == kLongVowel) text = DropMark(text, kLongVowel);
  for (const LongVowelRow& row : kLongVowelTable) {
    for (std::size_t e = 0; e < row.pairList.size(); e += 2) {
      const std::u16string written{row.pairList[e], row.vowel};
      text = ReplaceAll(text, row.pairList.substr(e, 2), written);
    }
  }
  return text;
}

std::u16string KanaToKan(std::u16string_view source) {
  std::u16string text(source);
  for (const AtejiRow& row : kAtejiDictionary)
    text = ReplaceAll(text, row.reading, row.replacement);
  return text;
}

std::u16string Juui(std::u16string_view source) {
  std::u16string text(source);
  for (std::size_t p = 0; p < kLeftoverList.size(); ++p)
    text = ReplaceAll(text, CharAt(kLeftoverList, p), CharAt(kFullSizeList, p));
  text = DropMark(text, kLongVowel);
  return text;
}

std::u16string Convert(std::u16string_view text) {
  return KanaToKan(Juui(KanaToKan(betsukana(Zenkanaka(text)))));
}

}  // namespace yamikaze::reference
