// Romaji typed key by key, and the kana the reader makes of it: what the
// preedit shows meanwhile and what a commit takes when typing ends.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "romaji_reader.h"
#include "romaji_table.h"
#include "utf8_for_tests.h"

namespace yamikaze::ime {
namespace {

// The two expected texts differ only when typing ends on a lone n: "hon" shows ほn, since a vowel
// could still make it な or に, but a commit takes ほん. Other waiting letters, as in "kak", are the
// same in both.
struct ReadingCase {
  const char* name;
  std::string_view typed;
  std::u16string_view shown;     // the preedit after the last key
  std::u16string_view finished;  // what a commit takes
};

// The n rows pin down where ん ends. In "kannai" the pair nn is used up as ん, so the a stands
// alone: かんあい. In "mannnaka" the first two n give ん and the third joins the a as な. A single n
// before a vowel or y belongs to the next kana, as in かに and こにゃ, unless an apostrophe parts them.
constexpr ReadingCase kReadingCases[] = {
    {"vowels", "aiueo", u"あいうえお", u"あいうえお"},
    {"hepburn", "shichitsufuji", u"しちつふじ", u"しちつふじ"},
    {"kunrei", "sitituhuzi", u"しちつふじ", u"しちつふじ"},
    {"contracted", "kyashujotyonyamyu", u"きゃしゅじょちょにゃみゅ", u"きゃしゅじょちょにゃみゅ"},
    {"double consonant", "kitte", u"きって", u"きって"},
    {"double consonants in a row", "sokkusu", u"そっくす", u"そっくす"},
    {"tch", "matcha", u"まっちゃ", u"まっちゃ"},
    {"nn", "kennka", u"けんか", u"けんか"},
    {"n before a consonant", "kanji", u"かんじ", u"かんじ"},
    {"n before a vowel", "kani", u"かに", u"かに"},
    {"n' before a vowel", "kan'i", u"かんい", u"かんい"},
    {"nn before a vowel", "kannai", u"かんあい", u"かんあい"},
    {"n before y", "konya", u"こにゃ", u"こにゃ"},
    {"n' before y", "kon'ya", u"こんや", u"こんや"},
    {"nn at the end", "honn", u"ほん", u"ほん"},
    {"n at the end", "hon", u"ほn", u"ほん"},
    {"three n", "mannnaka", u"まんなか", u"まんなか"},
    {"n before punctuation", "hon.", u"ほん。", u"ほん。"},
    {"xtu", "xtu", u"っ", u"っ"},
    {"ltsu", "ltsu", u"っ", u"っ"},
    {"xtsu after a kana", "axtsu", u"あっ", u"あっ"},
    {"small vowels", "faxilu", u"ふぁぃぅ", u"ふぁぃぅ"},
    {"small ya yu yo", "xyalyuxyo", u"ゃゅょ", u"ゃゅょ"},
    {"small wa ka ke", "xwaxkaxke", u"ゎゕゖ", u"ゎゕゖ"},
    {"long vowel", "mi-ru", u"みーる", u"みーる"},
    {"punctuation", "[a,i.]", u"「あ、い。」", u"「あ、い。」"},
    {"middle dot", "a/i", u"あ・い", u"あ・い"},
    {"wo", "wo", u"を", u"を"},
    {"voiced", "gazajidabapa", u"がざじだばぱ", u"がざじだばぱ"},
    {"vu", "vuxa", u"ゔぁ", u"ゔぁ"},
    {"thi dhi", "thidhi", u"てぃでぃ", u"てぃでぃ"},
    {"capitals", "YoRoSiKu", u"よろしく", u"よろしく"},
    {"a lone consonant waits", "kak", u"かk", u"かk"},
    {"a consonant that begins nothing", "qa", u"qあ", u"qあ"},
    {"two letters waiting", "aky", u"あky", u"あky"},
    {"xt waits", "axt", u"あxt", u"あxt"},
    {"a digit", "a1", u"あ1", u"あ1"},
    {"an apostrophe without n", "a'", u"あ'", u"あ'"},
};

TEST(RomajiReader, ReadsEveryRule) {
  for (const ReadingCase& c : kReadingCases) {
    RomajiReader reader;
    // Letters go in one at a time, as from a keyboard, so the reader has to decide on each without
    // seeing what follows.
    for (char typed : c.typed) reader.Type(typed);
    EXPECT_EQ(testing::ToUtf8(reader.Shown()), testing::ToUtf8(c.shown)) << c.name;
    EXPECT_EQ(testing::ToUtf8(reader.Finished()), testing::ToUtf8(c.finished)) << c.name;
  }
}

// Every spelling of the table, typed alone, gives its kana: a spelling that
// another one began would never be reached.
TEST(RomajiReader, ReachesEverySpelling) {
  for (const RomajiRule& rule : RomajiRules()) {
    RomajiReader reader;
    for (char typed : rule.romaji) reader.Type(typed);
    // Shown is compared, not Finished, so each spelling must give its kana on its own last letter,
    // with nothing left waiting for a commit to settle.
    EXPECT_EQ(testing::ToUtf8(reader.Shown()), testing::ToUtf8(rule.kana)) << rule.romaji;
  }
}

// The typed letters go in first, then Erase is called the given number of times.
struct ErasingCase {
  const char* name;
  std::string_view typed;
  int erased;
  std::u16string_view shown;
};

// Waiting letters go before kana, one for each call: "aky" loses its y and keeps あk. Finished kana
// go one character at a time and not by the spelling that made them, so "kya", shown as きゃ, leaves
// き. Calls beyond the start change nothing, as the three on "a" show.
constexpr ErasingCase kErasingCases[] = {
    {"a waiting letter", "kak", 1, u"か"}, {"one of two waiting letters", "aky", 1, u"あk"},
    {"a kana", "kaki", 1, u"か"},          {"a small kana alone", "kya", 1, u"き"},
    {"everything", "ka", 1, u""},          {"more than there is", "a", 3, u""},
};

TEST(RomajiReader, EraseTakesBackTheLastLetterOrKana) {
  for (const ErasingCase& c : kErasingCases) {
    RomajiReader reader;
    for (char typed : c.typed) reader.Type(typed);
    for (int i = 0; i < c.erased; ++i) reader.Erase();
    EXPECT_EQ(testing::ToUtf8(reader.Shown()), testing::ToUtf8(c.shown)) << c.name;
    // The reader must count as empty exactly when it shows nothing, so waiting letters count as
    // content too.
    EXPECT_EQ(reader.empty(), c.shown.empty()) << c.name;
  }
}

TEST(RomajiReader, TypingGoesOnAfterAnErase) {
  RomajiReader reader;
  for (char typed : std::string_view("kat")) reader.Type(typed);
  // This takes back the waiting t and leaves か. Had the t stayed behind the preedit, it would turn
  // up before the な typed next.
  reader.Erase();
  for (char typed : std::string_view("na")) reader.Type(typed);
  EXPECT_EQ(testing::ToUtf8(reader.Shown()), "かな");
}

}  // namespace
}  // namespace yamikaze::ime
