// The dictionary's own rules, checked over the table as it stands (its rows
// are held against a transcription of their own in transcribed_tables_test).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ateji_dictionary.h"
#include "utf8_for_tests.h"

namespace yamikaze {
namespace {

// The 62 letters with rows of their own, plus the six that stand only inside
// longer readings.
constexpr std::u16string_view kSingleRowLetters =
    u"アイウエオカガキギクグケゲコゴサザシジスズセゼソゾタダチツテデトドナニヌネノハバヒビフブヘベ"
    u"ホボマミムメモヤユヨラリルレロワ";
constexpr std::u16string_view kInnerOnlyLetters = u"ャュョンッポ";

bool IsKatakanaLetter(char16_t c) { return c >= 0x30A1 && c <= 0x30FA; }

TEST(AtejiDictionary, ReadingsNeverGetLonger) {
  for (std::size_t i = 1; i < kAtejiDictionary.size(); ++i)
    EXPECT_LE(kAtejiDictionary[i].reading.size(), kAtejiDictionary[i - 1].reading.size())
        << "row " << i;
}

TEST(AtejiDictionary, ReadingsAreUniqueAndMadeOfAllowedLetters) {
  std::set<std::u16string_view> seen;
  for (std::size_t i = 0; i < kAtejiDictionary.size(); ++i) {
    const std::u16string_view reading = kAtejiDictionary[i].reading;
    EXPECT_TRUE(seen.insert(reading).second)
        << "row " << i << " repeats " << testing::ToUtf8(reading);
    EXPECT_GE(reading.size(), 1u);
    EXPECT_LE(reading.size(), 15u);
    for (char16_t c : reading) {
      const bool allowed =
          kSingleRowLetters.find(c) != std::u16string_view::npos ||
          (reading.size() > 1 && kInnerOnlyLetters.find(c) != std::u16string_view::npos);
      EXPECT_TRUE(allowed) << "row " << i << ": " << testing::ToUtf8(reading);
    }
  }
}

TEST(AtejiDictionary, EveryLetterWithARowHasExactlyOne) {
  std::u16string singles;
  for (const AtejiRow& row : kAtejiDictionary)
    if (row.reading.size() == 1) singles += row.reading;
  EXPECT_EQ(singles.size(), kSingleRowLetters.size());
  EXPECT_EQ(std::set<char16_t>(singles.begin(), singles.end()),
            std::set<char16_t>(kSingleRowLetters.begin(), kSingleRowLetters.end()));
}

TEST(AtejiDictionary, ReplacementsAreNonEmptyAndHoldNoKatakana) {
  for (std::size_t i = 0; i < kAtejiDictionary.size(); ++i) {
    const std::u16string_view replacement = kAtejiDictionary[i].replacement;
    EXPECT_GE(replacement.size(), 1u) << "row " << i;
    EXPECT_LE(replacement.size(), 8u) << "row " << i;
    for (char16_t c : replacement) {
      EXPECT_FALSE(IsKatakanaLetter(c) || c == u'ー') << "row " << i;
      EXPECT_FALSE(c >= 0xD800 && c < 0xE000) << "row " << i;
    }
  }
}

// The classes by the number of kana in a reading, longest first: the phrases
// of rows 0 to 13 each of its own length, then rows of four, three, two and
// one kana. Every row, the program's own names too, keeps its class.
TEST(AtejiDictionary, EveryRowHasTheReadingLengthOfItsClass) {
  constexpr std::size_t kPhraseLengths[] = {15, 15, 9, 8, 8, 8, 7, 6, 6, 5, 5, 5, 5, 5};
  constexpr struct {
    std::size_t first, last, length;
  } kClasses[] = {{14, 25, 4}, {26, 61, 3}, {62, 226, 2}, {227, 288, 1}};
  ASSERT_EQ(kAtejiDictionary.size(), 289u);
  for (std::size_t i = 0; i < std::size(kPhraseLengths); ++i)
    EXPECT_EQ(kAtejiDictionary[i].reading.size(), kPhraseLengths[i]) << "row " << i;
  for (const auto& c : kClasses)
    for (std::size_t i = c.first; i <= c.last; ++i)
      EXPECT_EQ(kAtejiDictionary[i].reading.size(), c.length) << "row " << i;
}

// The personal names are ours to choose, within their row's lengths: so many
// kana, so many kanji, and only letters that have rows of their own.
TEST(AtejiDictionary, PersonalNamesKeepTheirLengths) {
  constexpr struct {
    std::size_t row, kana, kanji;
  } kNames[] = {{7, 6, 4},  {8, 6, 4},  {9, 5, 4},  {15, 4, 3}, {52, 3, 3},
                {53, 3, 2}, {55, 3, 2}, {57, 3, 3}, {224, 2, 2}};
  for (const auto& name : kNames) {
    const AtejiRow& row = kAtejiDictionary[name.row];
    EXPECT_EQ(row.reading.size(), name.kana) << "row " << name.row;
    EXPECT_EQ(row.replacement.size(), name.kanji) << "row " << name.row;
    for (const char16_t c : row.reading)
      EXPECT_NE(kSingleRowLetters.find(c), std::u16string_view::npos)
          << "row " << name.row << ": " << testing::ToUtf8(row.reading);
    for (const char16_t c : row.replacement)
      EXPECT_TRUE(c >= 0x4E00 && c <= 0x9FFF) << "row " << name.row << " holds a non-kanji";
  }
}

}  // namespace
}  // namespace yamikaze
