// The codec's decoders and the encoding rules on the cases the fixture files
// leave out: each a byte sequence and what it must read as.
#include <gtest/gtest.h>

#include <string>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/cp932_table.h"
#include "yamikaze/codec/encoding_detection.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/utf16.h"
#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {
namespace {

// Byte sequences and expected text stand side by side in tables, and each row is run through one
// decoder, through encoding detection or through an encoder. The decoder tests share one row type
// and one checking loop, which compares the text, the number of replacements and the offset of the
// first bad byte. The detection and encoder tests call their functions directly. The last test
// joins both directions by encoding a long text and decoding it again.
struct Reading {
  const char* name;
  std::string bytes;
  std::u16string text;
  std::size_t replaced;
  std::size_t firstBad;  // when replaced
};

// The decoder comes as a plain function pointer, which carries no default arguments, so the second
// argument is passed explicitly as 0.
void ExpectReadings(DecodedText (*decode)(std::string_view, std::size_t),
                    std::initializer_list<Reading> readings) {
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.name);
    const DecodedText decoded = decode(r.bytes, 0);
    EXPECT_EQ(decoded.text, r.text);
    EXPECT_EQ(decoded.replaced, r.replaced);
    // A decode without bad bytes also compares as 0 here, so only the replaced count tells it from
    // one whose first bad byte is at offset 0.
    EXPECT_EQ(decoded.firstBad.value_or(0), r.firstBad);
  }
}

TEST(Decoders, Utf8ReplacesEachMaximalIllFormedPart) {
  // E3 82 could still begin a character, so it becomes one U+FFFD, while ED cannot be followed by
  // A0, so ED A0 80 becomes three. The literals are split before "a" because it is a hex digit and
  // would otherwise join the escape.
  ExpectReadings(DecodeUtf8,
                 {
                     {"beyond the BMP", "\xF0\x9F\x98\x80", u"\U0001F600", 0, 0},
                     {"cut three-byte sequence, then ASCII",
                      "\xE3\x82"
                      "a",
                      u"\uFFFDa", 1, 0},
                     {"overlong", "a\xC0\xAF", u"a\uFFFD\uFFFD", 2, 1},
                     {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3, 0},
                     {"the edges of three bytes", "\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF",
                      u"\u0800\uD7FF\uFFFF", 0, 0},
                     {"kana cut before ASCII",
                      "\xE3\x81\x82\xE3\x81"
                      "a",
                      u"\u3042\uFFFDa", 1, 3},
                 });
}

TEST(Decoders, Utf16BothOrdersLoneSurrogatesAndAnOddByte) {
  // The lambdas must capture nothing, or they would not convert to the function pointer that
  // ExpectReadings takes.
  const auto le = [](std::string_view b, std::size_t o) {
    return DecodeUtf16(b, ByteOrder::LittleEndian, o);
  };
  const auto be = [](std::string_view b, std::size_t o) {
    return DecodeUtf16(b, ByteOrder::BigEndian, o);
  };
  // Explicit lengths keep the NUL bytes, at which a plain literal would end. 3D D8 00 DE reads as
  // D83D DE00, the pair for U+1F600.
  ExpectReadings(le, {
                         {"pair", std::string("\x3D\xD8\x00\xDE", 4), u"\U0001F600", 0, 0},
                         {"lone low surrogate", std::string("a\0\x00\xDC", 4), u"a\uFFFD", 1, 2},
                         {"odd byte at the end", std::string("a\0b", 3), u"a\uFFFD", 1, 2},
                     });
  ExpectReadings(be, {{"ネ", "\x30\xCD", u"ネ", 0, 0}});
}

TEST(Decoders, EucJpKatakanaRowsAndJisX0212) {
  // Row and cell are the bytes less 0xA0: A1 C1 is row 1, cell 33. In the last two cases the ASCII
  // z must survive the replacement before it.
  ExpectReadings(DecodeEucJp,
                 {
                     {"half-width katakana behind 0x8E", "\x8E\xB1\x8E\xDD", u"ｱﾝ", 0, 0},
                     {"row 1 cell 33, Windows' tilde", "\xA1\xC1", u"\uFF5E", 0, 0},
                     {"NEC row 13", "\xAD\xA1", u"①", 0, 0},
                     {"JIS X 0212 has no table", "\x8F\xB0\xA1z", u"\uFFFDz", 1, 0},
                     {"lone first byte before ASCII", "\xB0z", u"\uFFFDz", 1, 0},
                 });
}

TEST(Decoders, Iso2022JpSets) {
  // Here row and cell are the bytes less 0x20: "$M" is 24 4D, row 4, cell 45, which is ね. An
  // unknown escape loses only its ESC byte; the rest stays as text.
  ExpectReadings(DecodeIso2022Jp,
                 {
                     {"JIS X 0208 by ESC $ @", "\x1B$@$M$3\x1B(B", u"ねこ", 0, 0},
                     {"Roman: yen sign and overline", "\x1B(J\\~\x1B(B\\", u"\u00A5\u203E\\", 0, 0},
                     {"katakana set", "\x1B(I1]\x1B(B", u"ｱﾝ", 0, 0},
                     {"unknown escape", "\x1B(Za", u"\uFFFD(Za", 1, 0},
                     {"eight-bit byte", "a\xA4", u"a\uFFFD", 1, 1},
                 });
}

TEST(Decoders, Cp932ControlCodesAreTheirOwn) {
  for (const unsigned char b : {0x1A, 0x1C, 0x7F}) {
    EXPECT_EQ(Cp932Table::Single(b), b);
    EXPECT_EQ(Cp932Table::Code(b), b);
  }
}

TEST(Detection, RulesInTheirOrder) {
  struct Case {
    const char* name;
    std::string bytes;
    FileEncoding encoding;
    bool guessed;
  };
  // C8 is a half-width katakana in Shift_JIS, so C8 84 fails there only because 84 needs a second
  // byte. 80 stands alone, so C8 80 reads both ways and the result is marked as guessed.
  const Case cases[] = {
      {"a mark decides over NUL bytes",
       std::string("\xFF\xFE"
                   "a\0",
                   4),
       FileEncoding::Utf16Le, false},
      {"NUL without a mark", std::string("ab\0", 3), FileEncoding::NotText, false},
      {"ASCII", "plain", FileEncoding::Cp932, false},
      {"three-byte UTF-8 is never half-width", "\xE3\x81\x82", FileEncoding::Utf8, false},
      {"two-byte UTF-8 that is no Shift_JIS", "\xC8\x84", FileEncoding::Utf8, false},
      {"two-byte UTF-8 that is Shift_JIS too", "\xC8\x80", FileEncoding::Cp932, true},
      {"EUC-JP of a single hiragana stays Shift_JIS", "\xA4\xA2", FileEncoding::Cp932, false},
      {"EUC-JP that Shift_JIS cannot read", "\xB0\xA1\xE0\xFE", FileEncoding::EucJp, false},
      {"an escape to ASCII alone is no ISO-2022-JP", "\x1B(Babc", FileEncoding::Cp932, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Detection detection = DetectEncoding(c.bytes);
    EXPECT_EQ(detection.encoding, c.encoding);
    EXPECT_EQ(detection.guessed, c.guessed);
  }
}

TEST(Encoders, RefuseAtTheFirstUnencodableUnit) {
  // Positions count UTF-16 code units, not characters.
  EXPECT_EQ(EncodeCp932(u"夜露\u00E9").firstUnencodable, 2u);
  EXPECT_EQ(EncodeCp932(u"a\U0001F600").firstUnencodable, 1u);
  EXPECT_EQ(EncodeCp932(u"\uF8F0\u0080").bytes, "\xA0\x80");
  EXPECT_EQ(EncodeUtf8(u"a\xD800").firstUnencodable, 1u);
  // The valid pair takes units 0 and 1, so the stray low surrogate is unit 2.
  EXPECT_EQ(EncodeUtf8(u"\U0001F600\xDC00").firstUnencodable, 2u);
  EXPECT_EQ(EncodeUtf8(u"\xD800z").firstUnencodable, 0u);
  EXPECT_EQ(EncodeUtf8(u"\U0001F600").bytes, "\xF0\x9F\x98\x80");
}

// Every scalar value, written and read back: the encoder's length, its bytes
// and the decoder's quick step for kana and kanji against its full one.
TEST(Encoders, Utf8OfEveryScalarValueReadsBack) {
  std::u16string text;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not scalar values, and a lone one would make EncodeUtf8 refuse the text.
    if (c >= 0xD800 && c < 0xE000) continue;
    if (c < 0x10000) {
      text += static_cast<char16_t>(c);
    } else {
      // For U+1F600 the remainder is 0xF600: its upper bits give 0x3D, so D83D, and its low ten
      // bits 0x200, so DE00.
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  const EncodedText encoded = EncodeUtf8(text);
  // Stops the test here, since the checks below need a complete encoding.
  ASSERT_FALSE(encoded.firstUnencodable);
  EXPECT_EQ(encoded.bytes.size(), Utf8Length(text));
  const DecodedText decoded = DecodeUtf8(encoded.bytes);
  EXPECT_EQ(decoded.replaced, 0u);
  // Compared as a bool so that a failure does not print over two million code units.
  EXPECT_TRUE(decoded.text == text);
}

}  // namespace
}  // namespace yamikaze::codec
