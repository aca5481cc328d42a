// What the fcitx5 add-on makes of a commit and of a preedit, apart from
// fcitx5: a commit is its conversion or, when converting fails, nothing (the
// add-on then passes the original through); a preedit's pieces are cut from
// the conversion of their whole text, with the cursor after the conversion
// of the text before it, as far as that conversion agrees with the whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ateji_text.h"

namespace {

using yamikaze::fcitx5::ConvertedCommit;
using yamikaze::fcitx5::ConvertedPreedit;
using yamikaze::fcitx5::Preedit;

// A conversion that has no memory, as the library reports it.
yamikaze_status OutOfMemory(const char*, size_t, char** result, size_t*, size_t*) {
  *result = nullptr;
  return YAMIKAZE_OUT_OF_MEMORY;
}

// The real conversion for a whole text, none for a shorter one: a preedit
// whose places need the conversion of the text before them.
size_t whole_length = 0;
yamikaze_status WholeTextOnly(const char* text, size_t length, char** result, size_t* result_length,
                              size_t* error_offset) {
  if (length != whole_length) return OutOfMemory(text, length, result, result_length, error_offset);
  return yamikaze_convert_utf8_alloc(text, length, result, result_length, error_offset);
}

TEST(ConvertedCommit, IsTheConversionOfTheWholeString) {
  const struct {
    const char* name;
    std::string text;
    std::string converted;
  } cases[] = {
      {"hiragana", "よろしく", "夜露死苦"},
      {"shorter than its kana", "けんかじょうとう", "喧嘩上等"},
      {"a line with kanji, Latin letters and half-width kana", "今日もよろしくね、Bob! ｶﾞﾝﾊﾞﾚ",
       "今日喪夜露死苦寧、Bob! 癌罵麗"},
      {"no kana", "漢字 and ASCII.", "漢字 and ASCII."},
      {"empty", "", ""},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(ConvertedCommit(each.text), std::optional<std::string>(each.converted)) << each.name;
  }
}

TEST(ConvertedCommit, GivesNothingWhenConvertingFails) {
  EXPECT_EQ(ConvertedCommit("よろしく", OutOfMemory), std::nullopt) << "out of memory";
  EXPECT_EQ(ConvertedCommit("よろ\xff"
                            "しく"),
            std::nullopt)
      << "invalid UTF-8";
}

TEST(ConvertedPreedit, CutsTheWholeConversionIntoThePieces) {
  const struct {
    const char* name;
    Preedit preedit;
    Preedit converted;
  } cases[] = {
      {"one piece, the cursor at its end", {{"よろしく"}, 12}, {{"夜露死苦"}, 12}},
      {"a conversion shorter than its kana", {{"けんかじょうとう"}, 24}, {{"喧嘩上等"}, 12}},
      {"no cursor", {{"よろしく"}, -1}, {{"夜露死苦"}, -1}},
      {"the cursor at the start", {{"よろしく"}, 0}, {{"夜露死苦"}, 0}},
      {"the cursor in a reading whose start converts alike", {{"よろしく"}, 9}, {{"夜露死苦"}, 9}},
      // けんか alone is 拳嘩, in the whole reading 喧嘩.
      {"the cursor in a reading whose start converts otherwise",
       {{"けんかじょうとう"}, 9},
       {{"喧嘩上等"}, 0}},
      {"pieces apart each keep their own conversion",
       {{"よろしく", "漢字", "けんか"}, 18},
       {{"夜露死苦", "漢字", "拳嘩"}, 18}},
      {"a reading across two pieces, converting otherwise in part",
       {{"けんか", "じょうとう"}, 9},
       {{"", "喧嘩上等"}, 0}},
      {"a reading across two pieces, converting alike in part",
       {{"よろ", "しく"}, 12},
       {{"夜露", "死苦"}, 12}},
      // A leading long-vowel mark drops every long-vowel mark of the text.
      {"a leading long-vowel mark", {{"ー", "カー"}, 9}, {{"", "嘩"}, 3}},
      {"an empty piece", {{"", "よろしく"}, 12}, {{"", "夜露死苦"}, 12}},
      {"Latin letters", {{"abc"}, 1}, {{"abc"}, 1}},
  };
  for (const auto& each : cases) {
    const std::optional<Preedit> converted = ConvertedPreedit(each.preedit);
    ASSERT_TRUE(converted) << each.name;
    EXPECT_EQ(converted->pieces, each.converted.pieces) << each.name;
    EXPECT_EQ(converted->cursor, each.converted.cursor) << each.name;
  }
}

TEST(ConvertedPreedit, GivesNothingWhenItCannot) {
  const struct {
    const char* name;
    Preedit preedit;
  } cases[] = {
      {"invalid UTF-8", {{"よろ\xff"}, -1}},
      {"the cursor past the end", {{"よろしく"}, 13}},
      {"the cursor inside a character", {{"よろしく"}, 4}},
      {"a cursor below -1", {{"よろしく"}, -2}},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(ConvertedPreedit(each.preedit), std::nullopt) << each.name;
  }
  EXPECT_EQ(ConvertedPreedit({{"よろしく"}, 12}, OutOfMemory), std::nullopt) << "out of memory";
  // The whole converts, the text before a piece's end does not.
  const Preedit pieces{{"よろ", "しく"}, -1};
  whole_length = 12;
  EXPECT_EQ(ConvertedPreedit(pieces, WholeTextOnly), std::nullopt) << "out of memory at a place";
}

}  // namespace
