// The lists of the kana normalisation stages. A pair of lists is read position
// by position: the character at position p of one goes with the character at
// position p of the other. No list holds a character above U+FFFF.
#pragma once

#include <array>
#include <string_view>

namespace yamikaze {

// The marks the stages work with.
inline constexpr char16_t kLongVowel = u'ー';       // U+30FC
inline constexpr char16_t kHalfVoiced = u'ﾞ';       // U+FF9E
inline constexpr char16_t kHalfSemiVoiced = u'ﾟ';   // U+FF9F
inline constexpr char16_t kFullVoiced = u'゛';      // U+309B
inline constexpr char16_t kFullSemiVoiced = u'゜';  // U+309C

// Zenkanaka: U+FF61..U+FF9D, and at the same place their full-width forms.
inline constexpr std::u16string_view kHalfWidthList =
    u"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ";
inline constexpr std::u16string_view kFullWidthList =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    u"マミムメモヤユヨラリルレロワン";

// Zenkanaka: the hiragana it converts, and their katakana (ゐゑぢづ go to イエジズ).
inline constexpr std::u16string_view kHiraganaList =
    u"ぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもや"
    u"ゆよらりるれろわゐゑをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";
inline constexpr std::u16string_view kKatakanaList =
    u"ァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤ"
    u"ユヨラリルレロワイエヲンガギグゲゴザジズゼゾダジズデドバビブベボパピプペポ";

// Zenkanaka: one row per half-width mark, voiced first. A mark after a kana of
// the base list merges into the marked kana at the same place; any other mark
// becomes the full-width mark.
struct MarkRow {
  char16_t halfWidthMark;
  std::u16string_view baseList;
  std::u16string_view markedList;
  char16_t fullWidthMark;
};
inline constexpr std::array<MarkRow, 2> kMarkTable{{
    {kHalfVoiced, u"ウカキクケコサシスセソタチツテトハヒフヘホ",
     u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ", kFullVoiced},
    {kHalfSemiVoiced, u"ハヒフヘホ", u"パピプペポ", kFullSemiVoiced},
}};

// betsukana: katakana the dictionary has no single row for, and what they fold to.
inline constexpr std::u16string_view kFoldFromList = u"パピプペポヂヅヰヱヴ";
inline constexpr std::u16string_view kFoldToList = u"ハヒフヘホジズイエブ";

// betsukana: kana + long-vowel pairs by vowel column, each written out as the
// kana followed by the row's vowel; rows and their entries apply in this order.
struct LongVowelRow {
  std::u16string_view pairList;  // two code units per entry: kana, ー
  char16_t vowel;
};
inline constexpr std::array<LongVowelRow, 3> kLongVowelTable{{
    {u"アーカーサーターナーハーマーヤーラーワーガーザーダーバーャーァー", u'ア'},
    {u"イーキーシーチーニーヒーミーリーギージービーィーエーケーセーテーネーヘーメーレーゲーゼーデー"
     u"ベーェー",
     u'イ'},
    {u"ウークースーツーヌーフームーユールーグーズーブーューゥーオーコーソートーノーホーモーヨーロー"
     u"ゴーゾードーボーョーォー",
     u'ウ'},
}};

// Juui: what the first dictionary pass leaves, and the full-size kana it becomes.
inline constexpr std::u16string_view kLeftoverList = u"ンァィゥェォャュョッ";
inline constexpr std::u16string_view kFullSizeList = u"ムアイウエオヤユヨツ";

}  // namespace yamikaze
