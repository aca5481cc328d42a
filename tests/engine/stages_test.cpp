// Each stage, and the whole conversion, on the cases that pin down the order
// of their passes. Every table runs against the public (fast) functions and
// against the literal reference.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert_in_pieces.h"
#include "test_data_files.h"
#include "utf8_for_tests.h"
#include "yamikaze/block_path.h"
#include "yamikaze/engine.h"
#include "yamikaze/reference.h"

namespace yamikaze {
namespace {

using testing::ConvertInPieces;
using testing::ToUtf8;
using Stage = std::function<std::u16string(std::u16string_view)>;

// One row of a table. The texts are UTF-16 code units and need not be well formed: some rows hold
// lone surrogates, and one holds U+0000, which takes a constructor with an explicit length because
// a plain literal would end there.
struct Case {
  // Appears only in the failure message, so names may repeat, as "then none" does below.
  std::string name;
  std::u16string input;
  std::u16string expected;
};

// Stage is a std::function so that one table can run against a fast function and against its
// reference twin. EXPECT rather than ASSERT lets the remaining rows run after one fails.
void ExpectAll(const Stage& stage, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(stage(c.input)), ToUtf8(c.expected))
        << c.name << ": input " << ToUtf8(c.input);
  }
}

// A half-width mark merges only with the kana directly before it, and a kana that has merged takes
// no second mark: ｶﾞﾞ becomes ガ, then the leftover mark widens to ゛. Merging comes before hiragana
// turn into katakana. In かﾞ the mark finds no katakana yet, so the result is カ゛; with the steps
// swapped it would be ガ.
const std::vector<Case> kZenkanakaCases = {
    {"half-width word with marks", u"ｶﾞﾝﾊﾞﾚ", u"ガンバレ"},
    {"semi-voiced merge", u"ﾎﾟﾝ", u"ポン"},
    {"voiced u", u"ｳﾞ", u"ヴ"},
    {"full-width kana takes a half-width mark", u"カﾞ", u"ガ"},
    {"mark at the first position", u"ﾞｱ", u"゛ア"},
    {"marks alone", u"ﾞﾞ", u"゛゛"},
    {"kana without a marked form", u"ｱﾞ", u"ア゛"},
    {"second mark after a merge", u"ｶﾞﾞ", u"ガ゛"},
    {"second semi-voiced mark", u"ハﾟﾟ", u"パ゜"},
    {"semi-voiced after a voiced merge", u"ﾊﾞﾟ", u"バ゜"},
    {"voiced marks go first", u"ﾊﾟﾞ", u"パ゛"},
    {"mark after hiragana does not merge", u"かﾞ", u"カ゛"},
    {"half-width punctuation", u"｢ﾖﾛｼｸ｣｡", u"「ヨロシク」。"},
    {"hiragana folded by the katakana list", u"ゐゑぢづ", u"イエジズ"},
    {"wo, n and long vowel", u"をんー", u"ヲンー"},
    {"hiragana outside the list", u"ゔゎゕゖ", u"ゔゎゕゖ"},
    {"no kana", u"ABC漢字\r\n123", u"ABC漢字\r\n123"},
    {"empty", u"", u""},
};

// The rows fix the order of the passes. Marks go first, so ン゛ー is already ンー when the ン rule runs.
// That rule precedes the halving of long-vowel runs: ンーー gives ンンー, while halving first would give
// ンン. Then カーーー shrinks to カーー and its first ー becomes ア, giving カアー; the ア just written does not
// claim the next ー. A character is kept when dropping it would join a lone high and a lone low
// surrogate into a pair. So in ゜゛ the voiced mark goes while ゜ still separates them, and ゜ then
// has to stay.
const std::vector<Case> kBetsukanaCases = {
    {"wo", u"ヲ", u"ウオ"},
    {"wo with long vowel", u"ヲー", u"ウオウ"},
    {"pa row and long vowels", u"パーティー", u"ハアティイ"},
    {"po with long vowel", u"ポー", u"ホウ"},
    {"vu", u"ヴァ", u"ブァ"},
    {"di du wi we", u"ヂヅヰヱ", u"ジズイエ"},
    {"full-width marks dropped", u"ガ゛ギ゜", u"ガギ"},
    {"n and long vowel", u"ンー", u"ンン"},
    {"n and two long vowels", u"ンーー", u"ンンー"},
    {"marks dropped before the n rule", u"ン゛ー", u"ンン"},
    {"run of two", u"カーー", u"カア"},
    {"run of three", u"カーーー", u"カアー"},
    {"run of four", u"カーーーー", u"カアー"},
    {"leading long vowel drops them all", u"ーカー", u"カ"},
    {"leading run drops them all", u"ーーカー", u"カ"},
    {"marks are dropped before the leading rule looks", u"゛ーカー", u"カ"},
    {"semi-voiced mark before the leading rule", u"゜ーカー", u"カ"},
    {"leading long vowel before n", u"ーンー", u"ンン"},
    {"only a long vowel", u"ー", u""},
    {"leading rule looks at the text, not the line", u"ア\r\nーカー", u"ア\r\nーカア"},
    {"i column", u"ミルキー", u"ミルキイ"},
    {"e column writes i", u"ケーキ", u"ケイキ"},
    {"o column writes u", u"ソース", u"ソウス"},
    {"small a", u"ァー", u"ァア"},
    {"small e", u"ェー", u"ェイ"},
    {"small o", u"ォー", u"ォウ"},
    {"small tsu has no vowel", u"ッー", u"ッー"},
    {"small ka has no vowel", u"ヵー", u"ヵー"},
    {"a voiced mark between lone surrogates stays", u"\xD8D8゛\xDC9F", u"\xD8D8゛\xDC9F"},
    {"of voiced marks between lone surrogates one stays", u"\xD8D8゛゛\xDC9F", u"\xD8D8゛\xDC9F"},
    {"of both marks the semi-voiced stays, dropped last", u"\xD8D8゜゛\xDC9F", u"\xD8D8゜\xDC9F"},
    {"marks before a long vowel between lone surrogates go", u"\xD8D8゛ー゜\xDC9F",
     u"\xD8D8ー\xDC9F"},
    {"the leading rule keeps one long vowel between lone surrogates", u"ー\xD8D8ーー\xDC9Fー",
     u"\xD8D8ー\xDC9F"},
    {"a mark after a pair goes", u"\xD83D\xDE00゛\xDC9F", u"\xD83D\xDE00\xDC9F"},
    {"a mark before a lone high surrogate goes", u"\xD8D8゛x", u"\xD8D8x"},
    {"a U+0000 is kept like any other unit", std::u16string(u"ヲ\0パ", 3),
     std::u16string(u"ウオ\0ハ", 4)},
    {"empty", u"", u""},
};

// ン and the small kana have no dictionary row of their own, so this stage gives them a form that
// the second dictionary pass of the whole conversion can match. The long vowel is removed under
// the same surrogate rule as the marks in betsukana: the last ー between two lone halves stays.
const std::vector<Case> kJuuiCases = {
    {"n", u"ン", u"ム"},
    {"small kana", u"キャッ", u"キヤツ"},
    {"small vowels", u"ァィゥェォ", u"アイウエオ"},
    {"long vowel removed", u"カー", u"カ"},
    {"only long vowels", u"ーー", u""},
    {"a long vowel between lone surrogates stays", u"\xD8D8ーー\xDC9F", u"\xD8D8ー\xDC9F"},
    {"a long vowel after a pair goes", u"\xD83D\xDE00ー\xDC9F", u"\xD83D\xDE00\xDC9F"},
    {"kana without a full-size form", u"ヮヵヶ", u"ヮヵヶ"},
    {"empty", u"", u""},
};

// Each dictionary row is applied to the whole text before the next row, so row order decides, not
// position in the text. アイ comes before イン, which comes before サイ: アイン gives 愛ン, but in サイン the イン
// goes first and leaves サ to become 沙. Moving a row can therefore change the output of texts that
// hold overlapping readings. A reading must be contiguous; a single character inside it breaks the
// match.
const std::vector<Case> kKanaToKanCases = {
    {"phrase", u"ヨロシク", u"夜露死苦"},
    {"longer row first", u"サイキョウ", u"最強"},
    {"then by row", u"キョウサイ", u"狂砕"},
    {"single kana rows", u"ミルキイ", u"魅婁鬼威"},
    {"death row", u"デスク", u"death苦"},
    {"earlier row wins, left", u"アイン", u"愛ン"},
    {"earlier row wins, right", u"サイン", u"沙淫"},
    {"whole phrase before its parts", u"ケンカジョウトウ", u"喧嘩上等"},
    {"part alone", u"ジョウトウ", u"上等"},
    {"hiragana and half-width untouched", u"よろしくﾖﾛｼｸ", u"よろしくﾖﾛｼｸ"},
    {"around Latin and digits", u"ABCヨロシク123", u"ABC夜露死苦123"},
    {"every occurrence", u"ヨロシクヨロシク", u"夜露死苦夜露死苦"},
    {"line break splits a reading", u"サイ\r\nキョウ", u"砕\r\n狂"},
    {"middle dot splits a reading", u"サイ・キョウ", u"砕・狂"},
    {"long vowel splits a reading", u"サイーキョウ", u"砕ー狂"},
    {"kana without a row splits a reading", u"サイヵキョウ", u"砕ヵ狂"},
    {"voiced mark splits a reading", u"サイ゛キョウ", u"砕゛狂"},
    {"one Latin letter splits a reading", u"サイaキョウ", u"砕a狂"},
    {"no voicing folded", u"ユイガドクソン", u"唯我毒尊"},
    {"separate mark is not voicing", u"カ゛", u"嘩゛"},
    {"kana without rows", u"ペン", u"ペン"},
    {"long vowel stays", u"ヨー", u"夜ー"},
    {"small tsu alone", u"ッ", u"ッ"},
    {"small tsu inside a reading", u"トッコウ", u"特攻"},
    {"only reading with po", u"マッポ", u"末法"},
    {"ho is not po", u"マッホ", u"魔ッ寶"},
    {"Latin output is final", u"デスデス", u"deathdeath"},
    {"empty", u"", u""},
};

// Whole conversions beyond the examples that every front end shares (in
// tests/data/conversion_examples.txt).
const std::vector<Case> kConvertCases = {
    {"kana no list holds", u"ゎゔゕゖゟゝゞヽヾ\u3099\u309A゠ヿヮヵヶヷヸヹヺ・",
     u"ゎゔゕゖゟゝゞヽヾ\u3099\u309A゠ヿヮヵヶヷヸヹヺ・"},
    {"a half-width middle dot between two readings", u"ｻｲ･ｷｮｳ", u"砕・狂"},
    {"a kana without a row between two readings", u"サイヵキョウ", u"砕ヵ狂"},
    {"a letter between two readings", u"サイaキョウ", u"砕a狂"},
    {"a half-width mark before the leading long vowel", u"ﾞーカー", u"嘩"},
    {"a semi-voiced mark before the leading long vowel", u"゜ーカー", u"嘩"},
    {"a long vowel after a first letter that is no kana", u"xーカー", u"x嘩亜"},
    // Lone surrogates stay lone: of the marks between them one stays.
    {"a half-width voiced mark between lone surrogates", u"\xD8D8ﾞ\xDC9F", u"\xD8D8゛\xDC9F"},
    {"both half-width marks between lone surrogates", u"\xD8D8ﾞﾟ\xDC9F", u"\xD8D8゜\xDC9F"},
    {"a half-width long vowel between lone surrogates", u"\xD8D8ｰ\xDC9F", u"\xD8D8ー\xDC9F"},
    {"marks and a long vowel between lone surrogates", u"\xD8D8゛ーﾟ\xDC9F", u"\xD8D8ー\xDC9F"},
    {"a long vowel between lone surrogates under the leading rule", u"ー\xD8D8ー\xDC9F",
     u"\xD8D8ー\xDC9F"},
    {"a kana between lone surrogates keeps them apart", u"\xD8D8ｶﾞ\xDC9F", u"\xD8D8我\xDC9F"},
    {"a mark after a pair goes", u"\xD83D\xDE00ﾞ\xDC9F", u"\xD83D\xDE00\xDC9F"},
};

// The shared examples, then this suite's own.
std::vector<Case> ConvertCases() {
  std::vector<Case> cases;
  // The shared examples are UTF-8, which has no valid form for a lone surrogate; rows with lone
  // surrogates are UTF-16 literals in kConvertCases.
  for (const testing::ConversionExample& example : testing::ConversionExamples())
    cases.push_back(
        {example.name, testing::FromUtf8(example.input), testing::FromUtf8(example.expected)});
  cases.insert(cases.end(), kConvertCases.begin(), kConvertCases.end());
  return cases;
}

// The tests come in pairs over one table. A row that fails here but not in the reference test
// points to the fast function; one that fails in both points to the expected text or to the tables
// both read.
TEST(Zenkanaka, Cases) { ExpectAll(Zenkanaka, kZenkanakaCases); }
TEST(Zenkanaka, ReferenceCases) { ExpectAll(reference::Zenkanaka, kZenkanakaCases); }
TEST(Betsukana, Cases) { ExpectAll(betsukana, kBetsukanaCases); }
TEST(Betsukana, ReferenceCases) { ExpectAll(reference::betsukana, kBetsukanaCases); }
TEST(Juui, Cases) { ExpectAll(Juui, kJuuiCases); }
TEST(Juui, ReferenceCases) { ExpectAll(reference::Juui, kJuuiCases); }
TEST(KanaToKan, Cases) { ExpectAll(KanaToKan, kKanaToKanCases); }
TEST(KanaToKan, ReferenceCases) { ExpectAll(reference::KanaToKan, kKanaToKanCases); }
TEST(Convert, Cases) {
  for (const fast::BlockPath path : fast::AvailableBlockPaths()) {
    // ExpectAll does not know the block path, so the trace adds its name to each failure.
    SCOPED_TRACE(fast::NameOf(path));
    // Without this check, a path that could not be selected would still be reported as tested.
    ASSERT_TRUE(fast::UseBlockPath(path));
    ExpectAll(Convert, ConvertCases());
  }
  // The selection is not tied to a converter or to this test, so it is set back to the processor's
  // own path for the tests that follow.
  fast::UseBlockPath(fast::ProcessorBlockPath());
}
TEST(Convert, ReferenceCases) { ExpectAll(reference::Convert, ConvertCases()); }

// `texts` one after another through one StreamingConverter, in pieces of
// `pieceSize`: Finish readies it for a new text.
void ExpectOneConverterForAll(const std::vector<Case>& texts, std::size_t pieceSize) {
  // Declared outside the loop on purpose: state left over from one text would show up in the next.
  StreamingConverter streaming;
  for (const Case& c : texts) {
    const std::u16string out = ConvertInPieces(streaming, c.input, [&] { return pieceSize; });
    EXPECT_EQ(ToUtf8(out), ToUtf8(c.expected))
        << c.name << ": input " << ToUtf8(c.input) << " in pieces of " << pieceSize;
  }
}

// Whether every long-vowel mark goes is decided by each text's own first
// character; a converter reused for the next text decides afresh.
TEST(StreamingConverter, ReusedForTextsWithOppositeLeadingRules) {
  // The order matters, since neighbours need opposite decisions. If the first text's rule stuck,
  // the second would lose its ー and give 嘩 instead of カア and then 嘩亜. The texts with empty output
  // check that the converter also starts afresh after writing nothing.
  const std::vector<Case> texts = {
      {"leading long vowel", u"ーカー", u"嘩"},
      {"then none", u"カー", u"嘩亜"},
      {"then one again", u"ーヨロシク", u"夜露死苦"},
      {"then a text without kana", u"漢字", u"漢字"},
      {"then a leading long vowel", u"ーカー", u"嘩"},
      {"then a first character that is no kana", u"xーカー", u"x嘩亜"},
      {"then the empty text", u"", u""},
      {"then a long vowel alone", u"ー", u""},
      {"then none", u"ミルキー", u"魅婁鬼威"},
  };
  // Size 1 parts a leading ー from the kana whose long vowel it affects; 100 exceeds every text
  // here, so each arrives whole.
  for (const std::size_t pieceSize : {1, 2, 3, 100}) ExpectOneConverterForAll(texts, pieceSize);
}

// Pieces of one unit also split surrogate pairs, and half-width kana from their marks.
TEST(StreamingConverter, ReusedForEveryConversionCase) {
  for (const std::size_t pieceSize : {1, 4, 100})
    ExpectOneConverterForAll(ConvertCases(), pieceSize);
}

// Only the inputs are used, since this runs one stage and not the whole conversion. It would fail
// if a row wrote text containing an earlier row's reading: the first run has already passed that
// row, and the second would replace it.
TEST(KanaToKan, IsIdempotent) {
  for (const Case& c : ConvertCases()) {
    const std::u16string once = KanaToKan(c.input);
    EXPECT_EQ(ToUtf8(KanaToKan(once)), ToUtf8(once)) << c.name;
  }
}

TEST(ReplaceAll, ScansLeftToRightWithoutOverlap) {
  using reference::ReplaceAll;
  // The first two marks become one and the third has no partner, so two remain. The "run of three"
  // row of betsukana rests on the same count.
  EXPECT_EQ(ReplaceAll(u"ーーー", u"ーー", u"ー"), u"ーー");
  // Matches at 0 and 2 give two letters; scanning the result again would leave one.
  EXPECT_EQ(ReplaceAll(u"aaaa", u"aa", u"a"), u"aa");
  // The replacement contains the search text, so rescanning it would never end.
  EXPECT_EQ(ReplaceAll(u"abab", u"ab", u"aab"), u"aabaab");  // what it writes is not scanned again
  EXPECT_EQ(ReplaceAll(u"abc", u"x", u"y"), u"abc");
  EXPECT_EQ(ReplaceAll(u"", u"x", u"y"), u"");
  // An empty search text would match at every position; the text comes back unchanged instead.
  EXPECT_EQ(ReplaceAll(u"abc", u"", u"y"), u"abc");
  EXPECT_EQ(ReplaceAll(u"カ゛カ", u"゛", u""), u"カカ");
}

}  // namespace
}  // namespace yamikaze
