// The C interface of libyamikaze.so.1, linked as other programs link it:
// the README's examples in both encodings and both ways of receiving the
// result, every kind of invalid UTF-8 with its offset, empty input, the
// buffer sizes around the result's length, generated texts against the
// literal reference, a 100 MB input, and many threads at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "differential_seed.h"
#include "kana_text_generator.h"
#include "utf8_for_tests.h"
#include "yamikaze/reference.h"
#include "yamikaze/yamikaze.h"

namespace {

using yamikaze::testing::FromUtf8;

// The C interface's UTF-8 conversion through an allocated result.
std::string Utf8Converted(std::string_view text) {
  char* result = nullptr;
  std::size_t length = 0;
  std::size_t offset = 0;
  const yamikaze_status status =
      yamikaze_convert_utf8_alloc(text.data(), text.size(), &result, &length, &offset);
  EXPECT_EQ(status, YAMIKAZE_OK) << yamikaze_status_text(status) << " at " << offset;
  if (result == nullptr) return "(no result)";
  EXPECT_EQ(result[length], '\0');
  std::string converted(result, length);
  yamikaze_free(result);
  return converted;
}

// The C interface's UTF-16 conversion into the caller's buffer, sized by a first call.
std::u16string Utf16Converted(std::u16string_view text) {
  const auto* units = reinterpret_cast<const std::uint16_t*>(text.data());
  std::size_t length = 0;
  const yamikaze_status sizing = yamikaze_convert_utf16(units, text.size(), nullptr, 0, &length);
  EXPECT_EQ(sizing, length == 0 ? YAMIKAZE_OK : YAMIKAZE_BUFFER_TOO_SMALL);
  std::u16string converted(length, u'\0');
  std::size_t written = 0;
  EXPECT_EQ(
      yamikaze_convert_utf16(units, text.size(), reinterpret_cast<std::uint16_t*>(converted.data()),
                             converted.size(), &written),
      YAMIKAZE_OK);
  EXPECT_EQ(written, length);
  return converted;
}

// UTF-8 of a text without lone surrogates, written here apart from the library's encoder.
std::string ToUtf8Exactly(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    const int tail = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};  // by the number of continuations
    out += static_cast<char>(kLead[tail] | c >> (6 * tail));
    for (int k = tail - 1; k >= 0; --k) out += static_cast<char>(0x80 | (c >> (6 * k) & 0x3F));
  }
  return out;
}

// The text with each lone surrogate, which UTF-8 cannot carry, as U+FFFD.
std::u16string WithoutLoneSurrogates(std::u16string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] < 0xDC00;
    const bool low = text[i] >= 0xDC00 && text[i] < 0xE000;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;
    } else if (high || low) {
      text[i] = u'\uFFFD';
    }
  }
  return text;
}

struct Example {
  const char* input;
  const char* output;
};

// The README's examples, and what passes unchanged around kana.
constexpr Example kExamples[] = {
    {"ヨロシク", "夜露死苦"},
    {"ミルキー", "魅婁鬼威"},
    {"ケンカジョウトウ", "喧嘩上等"},
    {"よろしく\r\nｶﾞﾝﾊﾞﾚ\n", "夜露死苦\r\n癌罵麗\n"},
    {"abc 漢字 😀 \xf4\x8f\xbf\xbf", "abc 漢字 😀 \xf4\x8f\xbf\xbf"},
};

TEST(CInterface, ConvertsTheExamplesInBothEncodings) {
  for (const Example& example : kExamples) {
    EXPECT_EQ(Utf8Converted(example.input), example.output) << example.input;
    EXPECT_EQ(Utf16Converted(FromUtf8(example.input)), FromUtf8(example.output)) << example.input;
  }
}

TEST(CInterface, EmptyInputGivesAnEmptyResult) {
  std::size_t length = 99;
  EXPECT_EQ(yamikaze_convert_utf8(nullptr, 0, nullptr, 0, &length, nullptr), YAMIKAZE_OK);
  EXPECT_EQ(length, 0u);
  char* text = nullptr;
  EXPECT_EQ(yamikaze_convert_utf8_alloc("", 0, &text, &length, nullptr), YAMIKAZE_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  yamikaze_free(text);
  std::uint16_t* units = nullptr;
  length = 99;
  EXPECT_EQ(yamikaze_convert_utf16_alloc(nullptr, 0, &units, &length), YAMIKAZE_OK);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(units[0], 0u);
  yamikaze_free(units);
}

struct BadUtf8 {
  std::string_view text;
  std::size_t offset;  // where the first invalid sequence starts
};

constexpr BadUtf8 kBadUtf8[] = {
    {"a\xff", 1},  // a byte that starts nothing
    {"\x80"
     "abc",
     0},                      // a stray continuation byte
    {"\xc1\xbf", 0},          // an overlong two-byte form
    {"ab\xc0\x80", 2},        // the overlong NUL
    {"\xe0\x9f\xbf", 0},      // an overlong three-byte form
    {"ヨ\xed\xa0\x80", 3},    // an encoded high surrogate
    {"\xed\xbf\xbf", 0},      // an encoded low surrogate
    {"\xf0\x8f\xbf\xbf", 0},  // an overlong four-byte form
    {"\xf4\x90\x80\x80", 0},  // above U+10FFFF
    {"\xf5\x80\x80\x80", 0},  // a lead byte past U+10FFFF
    {"ヨロ\xe3\x82", 6},      // a sequence cut off by the end
    {"\xe3\x82"
     "A",
     0},                                        // a continuation missing before ASCII
    {"\xf0\x9f\x98", 0},                        // a four-byte sequence cut off
    {"ok\xe3\x82\xa2\xe3\x82\xe3\x82\xa2", 5},  // the first bad one among good ones
};

TEST(CInterface, InvalidUtf8IsRefusedWithTheOffsetOfItsFirstBadSequence) {
  for (const BadUtf8& bad : kBadUtf8) {
    char buffer[64];
    std::size_t length = 0;
    std::size_t offset = 999;
    EXPECT_EQ(yamikaze_convert_utf8(bad.text.data(), bad.text.size(), buffer, sizeof buffer,
                                    &length, &offset),
              YAMIKAZE_INVALID_UTF8)
        << testing::PrintToString(bad.text);
    EXPECT_EQ(offset, bad.offset) << testing::PrintToString(bad.text);
    char* result = buffer;
    offset = 999;
    EXPECT_EQ(
        yamikaze_convert_utf8_alloc(bad.text.data(), bad.text.size(), &result, nullptr, &offset),
        YAMIKAZE_INVALID_UTF8);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(offset, bad.offset);
  }
}

// The same bytes inside a longer text, at every offset of the windows the
// library reads its UTF-8 in, after kana and ASCII and before more.
TEST(CInterface, InvalidUtf8InALongTextIsRefusedAtItsOffset) {
  for (const BadUtf8& bad : kBadUtf8) {
    for (std::size_t kana = 0; kana < 24; ++kana) {
      std::string text;
      for (std::size_t k = 0; k < kana; ++k) text += k % 3 == 2 ? "a" : "ヨ";
      const std::size_t start = text.size();
      text += bad.text;
      text += "a";
      for (int k = 0; k < 30; ++k) text += "ロa";
      std::size_t length = 0;
      std::size_t offset = 999;
      EXPECT_EQ(yamikaze_convert_utf8(text.data(), text.size(), nullptr, 0, &length, &offset),
                YAMIKAZE_INVALID_UTF8)
          << testing::PrintToString(text);
      EXPECT_EQ(offset, start + bad.offset) << testing::PrintToString(text);
    }
  }
}

TEST(CInterface, TheCallersBufferTakesTheResultOnlyWhenItFits) {
  const std::string_view text = "ヨロシク";  // 夜露死苦: 12 bytes
  std::string buffer(16, '*');
  std::size_t length = 0;
  EXPECT_EQ(yamikaze_convert_utf8(text.data(), text.size(), nullptr, 0, &length, nullptr),
            YAMIKAZE_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(yamikaze_convert_utf8(text.data(), text.size(), buffer.data(), 11, &length, nullptr),
            YAMIKAZE_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(yamikaze_convert_utf8(text.data(), text.size(), buffer.data(), 12, &length, nullptr),
            YAMIKAZE_OK);
  EXPECT_EQ(buffer, "夜露死苦****") << "nothing is written past the result";

  // Room for three bytes a unit is written at once, unmeasured: the length
  // told and the bytes past the result are the same.
  const std::string_view mixed = "ヨロシクa";  // 夜露死苦a: 13 bytes of 5 units
  for (const std::size_t capacity : {13u, 14u, 15u, 16u}) {
    std::string into(20, '*');
    EXPECT_EQ(
        yamikaze_convert_utf8(mixed.data(), mixed.size(), into.data(), capacity, &length, nullptr),
        YAMIKAZE_OK);
    EXPECT_EQ(length, 13u);
    EXPECT_EQ(into, "夜露死苦a*******") << "capacity " << capacity;
  }

  const std::u16string units = u"ヨロシク";
  std::u16string out(5, u'*');
  const auto* in = reinterpret_cast<const std::uint16_t*>(units.data());
  auto* into = reinterpret_cast<std::uint16_t*>(out.data());
  EXPECT_EQ(yamikaze_convert_utf16(in, units.size(), into, 3, &length), YAMIKAZE_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(yamikaze_convert_utf16(in, units.size(), into, 4, &length), YAMIKAZE_OK);
  EXPECT_EQ(out, u"夜露死苦*");
}

TEST(CInterface, NullPointersAreInvalidArguments) {
  char buffer[8];
  std::size_t length = 0;
  EXPECT_EQ(yamikaze_convert_utf8(nullptr, 3, buffer, 8, &length, nullptr),
            YAMIKAZE_INVALID_ARGUMENT);
  EXPECT_EQ(yamikaze_convert_utf8("a", 1, nullptr, 8, &length, nullptr), YAMIKAZE_INVALID_ARGUMENT);
  EXPECT_EQ(yamikaze_convert_utf8("a", 1, buffer, 8, nullptr, nullptr), YAMIKAZE_INVALID_ARGUMENT);
  EXPECT_EQ(yamikaze_convert_utf8_alloc("a", 1, nullptr, nullptr, nullptr),
            YAMIKAZE_INVALID_ARGUMENT);
  EXPECT_EQ(yamikaze_convert_utf16(nullptr, 1, nullptr, 0, &length), YAMIKAZE_INVALID_ARGUMENT);
  EXPECT_EQ(yamikaze_convert_utf16_alloc(nullptr, 2, nullptr, nullptr), YAMIKAZE_INVALID_ARGUMENT);
  EXPECT_STREQ(yamikaze_status_text(YAMIKAZE_INVALID_UTF8), "invalid UTF-8");
  EXPECT_STREQ(yamikaze_status_text(YAMIKAZE_OUT_OF_MEMORY), "out of memory");
}

// Generated texts with lone surrogates through UTF-16, and with them replaced
// through UTF-8, against the literal reference.
TEST(CInterface, GeneratedTextsEqualTheReference) {
  yamikaze::testing::KanaTextGenerator generator(yamikaze::testing::DifferentialSeed());
  int failures = 0;
  for (int i = 0; i < 3000 && failures < 5; ++i) {
    const std::u16string text = i % 100 == 0 ? generator.LongText() : generator.Text();
    const std::u16string expected = yamikaze::reference::Convert(text);
    const std::u16string clean = WithoutLoneSurrogates(text);
    const bool same =
        Utf16Converted(text) == expected &&
        Utf8Converted(ToUtf8Exactly(clean)) == ToUtf8Exactly(yamikaze::reference::Convert(clean));
    if (!same) {
      ++failures;
      ADD_FAILURE() << yamikaze::testing::DifferentialSeedSetting()
                    << "\n  input: " << yamikaze::testing::ToUtf8(text);
    }
  }
}

// 100 MB of UTF-8: kana, ASCII and line breaks in one repeated line.
TEST(CInterface, ConvertsAHundredMegabytes) {
  const std::string line = "ヨロシク、ミルキー。Hello ｶﾞﾝﾊﾞﾚ!\r\n";
  const std::string converted = "夜露死苦、魅婁鬼威。Hello 癌罵麗!\r\n";
  const std::size_t lines = 100'000'000 / line.size();
  std::string text;
  text.reserve(lines * line.size());
  for (std::size_t i = 0; i < lines; ++i) text += line;

  char* result = nullptr;
  std::size_t length = 0;
  ASSERT_EQ(yamikaze_convert_utf8_alloc(text.data(), text.size(), &result, &length, nullptr),
            YAMIKAZE_OK);
  ASSERT_EQ(length, lines * converted.size());
  std::size_t wrong = lines;
  for (std::size_t i = 0; i < lines; ++i) {
    if (std::string_view(result + i * converted.size(), converted.size()) != converted) {
      wrong = i;
      break;
    }
  }
  yamikaze_free(result);
  EXPECT_EQ(wrong, lines) << "line " << wrong << " differs";
}

// Threads convert different texts at once, each in both encodings, again
// and again; each result must be what one thread alone gets.
TEST(CInterface, ThreadsConvertAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  yamikaze::testing::KanaTextGenerator generator(yamikaze::testing::DifferentialSeed());
  std::vector<std::u16string> texts;
  std::vector<std::u16string> expected;
  for (int t = 0; t < kThreads; ++t) {
    texts.push_back(WithoutLoneSurrogates(generator.LongText()));
    expected.push_back(yamikaze::reference::Convert(texts.back()));
  }
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string utf8 = ToUtf8Exactly(texts[t]);
      const std::string utf8Expected = ToUtf8Exactly(expected[t]);
      for (int round = 0; round < kRounds; ++round) {
        if (Utf16Converted(texts[t]) != expected[t]) ++mismatches[t];
        if (Utf8Converted(utf8) != utf8Expected) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
