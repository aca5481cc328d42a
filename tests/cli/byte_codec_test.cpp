// The filter's codec: exact in both directions, and refusing instead of guessing.
#include <gtest/gtest.h>

#include "byte_codec.h"

namespace yamikaze::cli {
namespace {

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

}  // namespace
}  // namespace yamikaze::cli
