// The filter's codec: exact in both directions, and refusing instead of guessing.
#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <memory>

#include "byte_codec.h"
#include "yamikaze/codec/cp932_table.h"

namespace yamikaze::cli {
namespace {

using codec::Cp932Table;

TEST(Decoder, Cp932SpecificBytes) {
  Decoder decoder(Encoding::Cp932);
  std::u16string text;
  EXPECT_FALSE(decoder.Decode("\x81\x60\x5c\x87\x40\xd6\xdb\xbc\xb8", true, text));
  EXPECT_EQ(text, u"～\\①ﾖﾛｼｸ");
}

TEST(Decoder, SequenceCutBetweenPiecesIsCompleted) {
  Decoder decoder(Encoding::Utf8);
  std::u16string text;
  EXPECT_FALSE(decoder.Decode("\xe3\x82", false, text));
  EXPECT_FALSE(decoder.Decode("\x88\xf0\x9f", false, text));
  EXPECT_FALSE(decoder.Decode("\x98\x80", true, text));
  EXPECT_EQ(text, u"よ\U0001F600");
}

struct BadInput {
  const char* name;
  Encoding encoding;
  std::string bytes;
  std::size_t offset;
};

TEST(Decoder, RefusesInvalidBytesAtTheirOffset) {
  const BadInput cases[] = {
      {"stray continuation byte", Encoding::Utf8, "ab\x80", 2},
      {"invalid byte after kana", Encoding::Utf8, "\xe3\x82\x88\xff", 3},
      {"overlong encoding", Encoding::Utf8, "a\xc0\xaf", 1},
      {"encoded surrogate", Encoding::Utf8, "\xed\xa0\x80", 0},
      {"sequence cut at the end", Encoding::Utf8, "abc\xe3\x82", 3},
      {"unassigned double byte", Encoding::Cp932, "ab\x85\x40", 2},
      {"lead byte cut at the end", Encoding::Cp932, "ab\x82", 2},
      {"lead byte before a byte that is no trail byte", Encoding::Cp932, "ab\x82\x0a", 2},
  };
  for (const BadInput& c : cases) {
    Decoder decoder(c.encoding);
    std::u16string text;
    const auto error = decoder.Decode(c.bytes, true, text);
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->byteOffset, c.offset) << c.name;
  }
}

TEST(Decoder, OffsetCountsEarlierPieces) {
  Decoder decoder(Encoding::Utf8);
  std::u16string text;
  EXPECT_FALSE(decoder.Decode("abcd", false, text));
  const auto error = decoder.Decode("ef\xfe", true, text);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->byteOffset, 6u);
}

TEST(Encoder, Cp932SpecificCharacters) {
  Encoder encoder(Encoding::Cp932);
  std::string bytes;
  EXPECT_FALSE(encoder.Encode(u"～\\①夜露死苦\r\n", true, bytes));
  EXPECT_EQ(bytes, "\x81\x60\x5c\x87\x40\x96\xe9\x98\x49\x8e\x80\x8b\xea\r\n");
}

TEST(Encoder, RefusesWhatCp932CannotHold) {
  const std::pair<std::u16string, char32_t> cases[] = {
      {u"aゔb", U'ゔ'}, {u"ヷ", U'ヷ'}, {u"x\U0001F600", U'\U0001F600'}, {u"é", U'é'}};
  for (const auto& [text, character] : cases) {
    Encoder encoder(Encoding::Cp932);
    std::string bytes;
    const auto error = encoder.Encode(text, true, bytes);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->character, character);
  }
}

// Windows reads these bytes as characters of their own and writes them back.
TEST(Cp932, WindowsSingleBytesRoundTrip) {
  const std::string bytes = "\x80\xa0\xfd\xfe\xff";
  const std::u16string text = u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3";
  std::u16string decoded;
  EXPECT_FALSE(Decoder(Encoding::Cp932).Decode(bytes, true, decoded));
  EXPECT_EQ(decoded, text);
  std::string encoded;
  EXPECT_FALSE(Encoder(Encoding::Cp932).Encode(text, true, encoded));
  EXPECT_EQ(encoded, bytes);
}

TEST(Cp932, DuplicateCodesComeOutAsWindowsWritesThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xed\x40", "\xfa\x5c"},  // NEC-selected IBM extension: IBM's own code
      {"\xee\xef", "\xfa\x40"},  // small roman numeral one
      {"\x87\x90", "\x81\xe0"},  // NEC row 13: the JIS code
      {"\xfa\x4a", "\x87\x54"},  // roman numeral one: NEC row 13 before IBM
      {"\xee\xf9", "\x81\xca"},  // not sign: the JIS code before both extensions
  };
  for (const auto& [in, out] : cases) {
    std::u16string text;
    EXPECT_FALSE(Decoder(Encoding::Cp932).Decode(in, true, text));
    std::string bytes;
    EXPECT_FALSE(Encoder(Encoding::Cp932).Encode(text, true, bytes));
    EXPECT_EQ(bytes, out);
  }
}

// ICU's own encoder skips the default-ignorable characters and writes U+F86F
// as 0x8782, which reads back as U+2116: refused here, as code page 932 has
// no code for them.
TEST(Cp932, RefusesWhatHasNoCode) {
  for (const char16_t c :
       {u'\u00AD', u'\u200B', u'\u200F', u'\u202A', u'\u2060', u'\u206F', u'\uFE00', u'\uFE0F',
        u'\uFEFF', u'\u3164', u'\uFFA0', u'\uF86F', u'\u00A5', u'\u2016'}) {
    std::string bytes;
    const auto error = Encoder(Encoding::Cp932).Encode(std::u16string(u"a") + c, true, bytes);
    ASSERT_TRUE(error) << static_cast<unsigned>(c);
    EXPECT_EQ(error->character, c);
  }
}

// Every character the table writes reads back as itself, and is written with
// the code ICU's windows-31j writes (which picks among duplicates as Windows
// does); the five single bytes ICU lacks are the only additions, and the
// three control codes ICU rotates the only changes.
TEST(Cp932, TableAgreesWithIcuAndRoundTrips) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, void (*)(UConverter*)> icu(ucnv_open("windows-31j", &status),
                                                               ucnv_close);
  ASSERT_TRUE(U_SUCCESS(status));
  constexpr Cp932Table table;
  int characters = 0;
  for (unsigned u = 0; u < 0x10000; ++u) {
    const auto c = static_cast<char16_t>(u);
    const std::uint16_t code = table.Code(c);
    if (code == Cp932Table::kNoCode) continue;
    ++characters;
    const char16_t back = code < 0x100
                              ? table.Single(static_cast<unsigned char>(code))
                              : table.Double(static_cast<unsigned char>(code >> 8), code & 0xFF);
    ASSERT_EQ(back, c) << std::hex << u;
    if (c == u'\u0080' || (c >= u'\uF8F0' && c <= u'\uF8F3')) continue;
    if (c == u'\u001A' || c == u'\u001C' || c == u'\u007F') continue;
    char bytes[4];
    UErrorCode encoded = U_ZERO_ERROR;
    ucnv_reset(icu.get());
    const int length = ucnv_fromUChars(icu.get(), bytes, sizeof bytes, &c, 1, &encoded);
    ASSERT_TRUE(U_SUCCESS(encoded)) << std::hex << u;
    const unsigned icuCode = length == 1 ? static_cast<unsigned char>(bytes[0])
                                         : static_cast<unsigned char>(bytes[0]) << 8 |
                                               static_cast<unsigned char>(bytes[1]);
    EXPECT_EQ(code, icuCode) << std::hex << u;
  }
  EXPECT_EQ(characters, 9402);  // ICU reads 9397 distinct characters, Windows five more
}

}  // namespace
}  // namespace yamikaze::cli
