#include "yamikaze/codec/text_look.h"

#include "yamikaze/codec/cp932_table.h"
#include "yamikaze/codec/utf16.h"

namespace yamikaze::codec {
namespace {

// What a character is, as far as the look of a text goes.
enum class Kind {
  Other,        // ASCII, and what tells nothing: symbols, Greek, Cyrillic, emoji
  Kana,         // full-width hiragana and katakana, ー
  Punctuation,  // full-width: CJK punctuation, full-width ASCII
  CommonKanji,  // JIS level 1
  RareKanji,    // JIS level 2, and Windows' own kanji
  ForeignHan,   // kanji that code page 932 has no code for
  HalfWidthKana,
  HalfWidthPunctuation,  // ｡｢｣､･
  Latin,                 // accented letters
  Foreign,               // scripts no Japanese text of this tool holds: Hangul, Arabic, ...
  Broken,                // U+FFFD, C1 controls, private use
};

// The score of each kind, in the order of Kind.
constexpr int kScores[] = {0, 4, 2, 2, -3, -4, 2, 0, 2, -2, -8};

// Moving between half-width katakana and full-width Japanese.
constexpr int kSwitchScore = -6;

// Level 1 kanji (JIS rows 16 to 47) have the Shift_JIS codes 889F..9872.
Kind KanjiKind(char16_t c) {
  const std::uint16_t code = Cp932Table::Code(c);
  if (code == Cp932Table::kNoCode) return Kind::ForeignHan;
  return code >= 0x889F && code <= 0x9872 ? Kind::CommonKanji : Kind::RareKanji;
}

Kind KindOf(char16_t c) {
  if (c < 0x80) return Kind::Other;
  if (c < 0xA0 || c == 0xFFFD || (c >= 0xE000 && c < 0xF900)) return Kind::Broken;
  if (c >= 0xC0 && c < 0x250) return Kind::Latin;
  if (c < 0x3000) return c >= 0x0590 && c < 0x2000 ? Kind::Foreign : Kind::Other;
  if (c < 0x3040) return Kind::Punctuation;
  if (c < 0x3100) return Kind::Kana;
  if ((c >= 0x3400 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00)) return KanjiKind(c);
  if (c >= 0xAC00 && c < 0xD800) return Kind::Foreign;
  if (c >= 0xFF01 && c < 0xFF61) return Kind::Punctuation;
  if (c >= 0xFF61 && c < 0xFF66) return Kind::HalfWidthPunctuation;
  if (c >= 0xFF66 && c < 0xFFA0) return Kind::HalfWidthKana;
  return Kind::Other;
}

bool IsHalfWidth(Kind kind) {
  return kind == Kind::HalfWidthKana || kind == Kind::HalfWidthPunctuation;
}

bool IsFullWidth(Kind kind) {
  return kind == Kind::Kana || kind == Kind::Punctuation || kind == Kind::CommonKanji ||
         kind == Kind::RareKanji;
}

// Whether a half-width sound mark or long-vowel mark stands where no writer
// puts one: ﾞ after a kana without a voiced form, ﾟ after one outside ﾊ..ﾎ,
// either, or ｰ, after no kana at all. Kanji read as half-width kana put them
// anywhere.
bool MisplacedMark(char16_t c, char16_t previous) {
  if (c == u'\uFF9E')
    return !(previous == u'\uFF73' || (previous >= u'\uFF76' && previous <= u'\uFF84') ||
             (previous >= u'\uFF8A' && previous <= u'\uFF8E'));
  if (c == u'\uFF9F') return !(previous >= u'\uFF8A' && previous <= u'\uFF8E');
  if (c == u'\uFF70') return !(previous >= u'\uFF66' && previous <= u'\uFF9F');
  return false;
}

// What a misplaced mark scores instead of a half-width kana's.
constexpr int kMisplacedMarkScore = -4;

}  // namespace

// A kanji after one of the same Shift_JIS row earns nothing, and after two
// it counts as rare: half-width katakana in EUC-JP (8E xx 8E xx ...) read as
// code page 932 are kanji of one row, while words of kanji that share a row
// (自治, 時事) are two long.
TextLook LookOf(std::u16string_view text) {
  TextLook look;
  Kind previous = Kind::Other;
  std::uint16_t previousCode = 0;
  int sameRow = 0;  // kanji before this one in the same row
  char16_t before = 0;
  for (const char16_t c : text) {
    if (IsLowSurrogate(c)) continue;  // the pair counts once, by its high half
    const Kind kind = KindOf(c);
    if (kind == Kind::Other && c < 0x80) {
      previous = Kind::Other;
      before = c;
      continue;
    }
    ++look.characters;
    const std::uint16_t code = Cp932Table::Code(c);
    const bool kanjiRun = kind == Kind::CommonKanji && previous == Kind::CommonKanji &&
                          (code >> 8) == (previousCode >> 8);
    sameRow = kanjiRun ? sameRow + 1 : 0;
    look.score += MisplacedMark(c, before) ? kMisplacedMarkScore
                  : sameRow == 0           ? kScores[static_cast<int>(kind)]
                  : sameRow == 1           ? 0
                                           : kScores[static_cast<int>(Kind::RareKanji)];
    if ((IsHalfWidth(kind) && IsFullWidth(previous)) ||
        (IsFullWidth(kind) && IsHalfWidth(previous)))
      look.score += kSwitchScore;
    previous = kind;
    previousCode = code;
    before = c;
  }
  return look;
}

}  // namespace yamikaze::codec
