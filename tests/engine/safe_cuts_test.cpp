// The table of safe cuts held against the literal stages: wherever it lets a
// kana run be cut, the reference converts the run as it converts its two
// pieces kept apart by a character without kana.
#include "safe_cuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ateji_dictionary.h"

#include "differential_seed.h"
#include "kana_text_generator.h"
#include "shrink_failing_input.h"
#include "utf8_for_tests.h"
#include "yamikaze/kana_block.h"
#include "yamikaze/reference.h"

namespace yamikaze {
namespace {

using fast::IsSafeCut;
using testing::CodeUnits;
using testing::DifferentialSeed;
using testing::DifferentialSeedSetting;
using testing::KanaTextGenerator;

constexpr char16_t kApart = u'\x01';  // no stage touches it, and it ends a kana run

// `text` with kApart at every safe cut of its kana runs.
std::u16string CutEverywhere(std::u16string_view text) {
  std::u16string cut;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at > 0 && fast::IsKanaBlock(text[at - 1]) && fast::IsKanaBlock(text[at]) &&
        IsSafeCut(text[at - 1], text[at]))
      cut.push_back(kApart);
    cut.push_back(text[at]);
  }
  return cut;
}

std::u16string WithoutApart(std::u16string text) {
  std::erase(text, kApart);
  return text;
}

// Whether the reference gives the same for `text` cut at every safe cut.
bool CutsChangeNothing(std::u16string_view text) {
  return WithoutApart(reference::Convert(CutEverywhere(text))) == reference::Convert(text);
}

// The cuts that the table must refuse: a reading across them, in either
// dictionary pass, with the letters as the stages make them.
TEST(SafeCuts, RefusedWhereAStageSeesAcross) {
  const struct {
    const char* why;
    char16_t before, after;
  } cases[] = {
      {"a reading, ヨロシク", u'ヨ', u'ロ'},
      {"a reading once hiragana are katakana", u'よ', u'ろ'},
      {"a reading once half-width kana are full-width", u'ﾖ', u'ﾛ'},
      {"ｷ with a voiced mark after it is ギ, of ジンギ", u'ﾝ', u'ｷ'},
      {"ヲ ends as オ, of オウ", u'ヲ', u'ウ'},
      {"ヲ begins as ウ, of オウ", u'オ', u'ヲ'},
      {"Juui makes ュィ into ユイ for the second pass", u'ュ', u'ィ'},
      {"a long-vowel mark is written from the kana before it", u'カ', u'ー'},
      {"a long-vowel mark after it", u'ー', u'カ'},
      {"a voiced mark merges into the kana before it", u'カ', u'ﾞ'},
      {"a full-width mark is dropped between its neighbours", u'゛', u'カ'},
  };
  for (const auto& c : cases) EXPECT_FALSE(IsSafeCut(c.before, c.after)) << c.why;
  // And where no reading holds the two, a cut is allowed.
  EXPECT_TRUE(IsSafeCut(u'の', u'は'));
  EXPECT_TRUE(IsSafeCut(u'ア', u'ア'));
}

// What the literal stages make of a unit beside a cut, for the first
// dictionary pass and, through Juui, for the second.
struct Letters {
  std::u16string firstPass, secondPass;
};
Letters LastLetter(char16_t unit) {
  const std::u16string folded =
      reference::betsukana(reference::Zenkanaka(std::u16string(u"x") + unit));
  const std::u16string last(1, folded.back());
  return {last, reference::Juui(last)};
}
std::vector<Letters> FirstLetters(char16_t unit) {
  std::vector<Letters> letters;
  for (const char16_t* mark : {u"", u"ﾞ", u"ﾟ"}) {
    const std::u16string folded =
        reference::betsukana(reference::Zenkanaka(std::u16string(1, unit) + mark));
    const std::u16string first(1, folded.front());
    letters.push_back({first, reference::Juui(first)});
  }
  return letters;
}
bool InAReading(const std::u16string& letters) {
  for (const AtejiRow& row : kAtejiDictionary)
    if (row.reading.find(letters) != std::u16string_view::npos) return true;
  return false;
}

// Wherever the table lets a run be cut, the letters that the literal stages
// make of the two units stand together in no reading, in either pass.
TEST(SafeCuts, NoReadingHoldsTheLettersOfAnAllowedPair) {
  std::vector<Letters> lasts;
  std::vector<std::vector<Letters>> firsts;
  for (std::size_t u = 0; u < fast::safe_cuts::kUnits; ++u) {
    lasts.push_back(LastLetter(fast::safe_cuts::UnitAt(u)));
    firsts.push_back(FirstLetters(fast::safe_cuts::UnitAt(u)));
  }
  for (std::size_t a = 0; a < fast::safe_cuts::kUnits; ++a) {
    for (std::size_t b = 0; b < fast::safe_cuts::kUnits; ++b) {
      const char16_t before = fast::safe_cuts::UnitAt(a), after = fast::safe_cuts::UnitAt(b);
      if (!IsSafeCut(before, after)) continue;
      for (const Letters& first : firsts[b]) {
        ASSERT_FALSE(InAReading(lasts[a].firstPass + first.firstPass))
            << "[" << CodeUnits(std::u16string{before, after}) << "] in the first pass";
        ASSERT_FALSE(InAReading(lasts[a].secondPass + first.secondPass))
            << "[" << CodeUnits(std::u16string{before, after}) << "] in the second pass";
      }
    }
  }
}

// Generated texts with kana of every kind, cut at every safe cut at once.
TEST(SafeCuts, GeneratedTextsConvertAsTheirPiecesApart) {
  KanaTextGenerator generator(DifferentialSeed() + 5);
  for (int i = 0; i < 20'000; ++i) {
    const std::u16string text = generator.Text();
    ASSERT_TRUE(CutsChangeNothing(text)) << DifferentialSeedSetting() << ": [" << CodeUnits(text)
                                         << "] cut as [" << CodeUnits(CutEverywhere(text)) << "]";
  }
}

}  // namespace
}  // namespace yamikaze
