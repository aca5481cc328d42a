// The dictionary's own rules, checked over the table as it stands.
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

TEST(AtejiDictionary, ClassesHaveTheirSizes) {
  // Rows 0-13 are phrases of 5+ kana, then 12 of four, 36 of three, 165 of two, 62 of one.
  const std::size_t firstOfLength[] = {0, 227, 62, 26, 14};
  for (std::size_t length = 1; length <= 4; ++length)
    EXPECT_EQ(kAtejiDictionary[firstOfLength[length]].reading.size(), length);
  EXPECT_EQ(kAtejiDictionary[13].reading.size(), 5u);
  EXPECT_EQ(kAtejiDictionary[226].reading, u"デス");
  EXPECT_EQ(kAtejiDictionary[226].replacement, u"death");
}

}  // namespace
}  // namespace yamikaze
