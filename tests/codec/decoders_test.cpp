// The codec's decoders and the encoding rules on the cases the fixture files
// leave out: each a byte sequence and what it must read as.
#include <gtest/gtest.h>

#include <string>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/cp932_table.h"
#include "yamikaze/codec/encoding_detection.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/file_text.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/utf16.h"
#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {
namespace {

// One row of a decoder table. Rows are compared on the text and on the damage report, so a decoder
// that yields the right characters but miscounts its replacements still fails.
struct Reading {
  const char* name;
  std::string bytes;
  std::u16string text;
  std::size_t replaced;
  // Byte offset into bytes, counted from 0. A row with nothing replaced writes 0 as well, because
  // ExpectReadings turns an absent offset into 0; replaced is what tells it from a row that is bad
  // at its very first byte.
  std::size_t firstBad;  // when replaced
};

// Takes a plain function pointer, so a decoder that needs a further argument has to be wrapped in
// a lambda without captures, as the UTF-16 test does.
void ExpectReadings(DecodedText (*decode)(std::string_view, std::size_t),
                    std::initializer_list<Reading> readings) {
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.name);
    const DecodedText decoded = decode(r.bytes, 0);
    EXPECT_EQ(decoded.text, r.text);
    EXPECT_EQ(decoded.replaced, r.replaced);
    EXPECT_EQ(decoded.firstBad.value_or(0), r.firstBad);
  }
}

// A part is the longest run that could still have begun a valid sequence. E3 82 could, so the two
// bytes become one U+FFFD and the 'a' after them survives. C0 can begin nothing, nor can AF, hence
// two. After ED only 80 to 9F may follow, so in ED A0 80 each byte is replaced by itself.
TEST(Decoders, Utf8ReplacesEachMaximalIllFormedPart) {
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
  // Binds the byte order while staying free of captures, which lets the lambda convert to the
  // pointer ExpectReadings wants.
  const auto le = [](std::string_view b, std::size_t o) {
    return DecodeUtf16(b, ByteOrder::LittleEndian, o);
  };
  const auto be = [](std::string_view b, std::size_t o) {
    return DecodeUtf16(b, ByteOrder::BigEndian, o);
  };
  // The lengths are spelled out because these bytes include NUL, which would end a string built
  // from the bare literal. 3D D8 00 DE reads as the units D83D DE00, the pair for U+1F600. In the
  // other two rows 'a' fills bytes 0 and 1, so the damage is at 2.
  ExpectReadings(le, {
                         {"pair", std::string("\x3D\xD8\x00\xDE", 4), u"\U0001F600", 0, 0},
                         {"lone low surrogate", std::string("a\0\x00\xDC", 4), u"a\uFFFD", 1, 2},
                         {"odd byte at the end", std::string("a\0b", 3), u"a\uFFFD", 1, 2},
                     });
  ExpectReadings(be, {{"ネ", "\x30\xCD", u"ネ", 0, 0}});
}

// The byte behind 0x8E must lie in A1 to DF, which maps straight onto U+FF61 to U+FF9F: B1 gives
// U+FF71. A0 and E0 sit just outside, and there the prefix and its byte are replaced together,
// once. A lone first byte, by contrast, must not swallow the ASCII after it.
TEST(Decoders, EucJpKatakanaRowsAndJisX0212) {
  ExpectReadings(DecodeEucJp,
                 {
                     {"half-width katakana behind 0x8E", "\x8E\xB1\x8E\xDD", u"ｱﾝ", 0, 0},
                     {"row 1 cell 33, Windows' tilde", "\xA1\xC1", u"\uFF5E", 0, 0},
                     {"NEC row 13", "\xAD\xA1", u"①", 0, 0},
                     {"JIS X 0212 has no table", "\x8F\xB0\xA1z", u"\uFFFDz", 1, 0},
                     {"lone first byte before ASCII", "\xB0z", u"\uFFFDz", 1, 0},
                     {"the first half-width katakana", "\x8E\xA1", u"\uFF61", 0, 0},
                     {"the last half-width katakana", "\x8E\xDF", u"\uFF9F", 0, 0},
                     {"below the half-width katakana", "\x8E\xA0", u"\uFFFD", 1, 0},
                     {"above the half-width katakana", "\x8E\xE0", u"\uFFFD", 1, 0},
                 });
}

// The offsets count the escapes too. ESC $ B fills bytes 0 to 2, so a lone first byte right after
// it is bad at 3, and one after a two-byte kana is bad at 5. The same backslash byte reads as a
// yen sign in the Roman set and as itself once ESC ( B has switched back.
TEST(Decoders, Iso2022JpSets) {
  ExpectReadings(
      DecodeIso2022Jp,
      {
          {"JIS X 0208 by ESC $ @", "\x1B$@$M$3\x1B(B", u"ねこ", 0, 0},
          {"Roman: yen sign and overline", "\x1B(J\\~\x1B(B\\", u"\u00A5\u203E\\", 0, 0},
          {"katakana set", "\x1B(I1]\x1B(B", u"ｱﾝ", 0, 0},
          {"eight-bit byte", "a\xA4", u"a\uFFFD", 1, 1},
          {"a lone first byte keeps the line feed after it", "\x1B$B0\n\x1B(B", u"\uFFFD\n", 1, 3},
          {"a lone first byte at the end", "\x1B$B$\"0", u"\u3042\uFFFD", 1, 5},
      });
}

// An escape the reader does not know replaces itself and the text it
// introduces, up to the next known escape, however that text runs.
TEST(Decoders, Iso2022JpUnknownEscapesTakeTheirText) {
  // In the second row an escape and one kana fill bytes 0 to 4, so the unknown escape is bad at 5,
  // and it and its four bytes of text make a single replacement. In the third, CR LF splits the
  // text: the escape with 0! is one replacement and 0!0! on the next line is the second.
  ExpectReadings(DecodeIso2022Jp,
                 {
                     {"one set of one byte", "\x1B(Za", u"\uFFFD", 1, 0},
                     {"JIS X 0212 between JIS X 0208", "\x1B$B$\"\x1B$(D0!0\"\x1B$B$(\x1B(B",
                      u"\u3042\uFFFD\u3048", 1, 5},
                     {"controls stay themselves, each run after them is one more",
                      "\x1B$(D0!\r\n0!0!\n\x1B(Bz", u"\uFFFD\r\n\uFFFD\nz", 2, 0},
                     {"until the end", "a\x1B$)C!!", u"a\uFFFD", 1, 1},
                     {"an ESC that starts no escape is one byte", "\x1B\x1B(Bz", u"\uFFFDz", 1, 0},
                     {"an ESC at the end", "z\x1B", u"z\uFFFD", 1, 1},
                 });
}

// ISO-2022-JP-2004: JIS X 0213's first plane reads where it shares JIS X
// 0208's rows (1 to 8, 16 to 84); its own characters, in cells JIS X 0208
// leaves empty and in its own rows, read as U+FFFD.
TEST(Decoders, Iso2022Jp2004SharesJisX0208Rows) {
  // A row number is the first byte less 0x20: 't' is row 84, '-' row 13 and 'u' row 85. The escape
  // is four bytes long here, so a refused cell straight after it is bad at 4.
  ExpectReadings(
      DecodeIso2022Jp,
      {
          {"kana and kanji", "\x1B$(Q$M$3G-\x1B(B", u"ねこ猫", 0, 0},
          {"the 2000 edition's escape", "\x1B$(O$M\x1B(B", u"ね", 0, 0},
          {"row 84's last kanji of JIS X 0208", "\x1B$(Qt&", u"\u7199", 0, 0},
          {"a cell JIS X 0208 leaves empty", "\x1B$(Q\"/", u"\uFFFD", 1, 4},
          {"row 13, which code page 932 fills for JIS X 0208", "\x1B$(Q-!", u"\uFFFD", 1, 4},
          {"row 85", "\x1B$(Qu!", u"\uFFFD", 1, 4},
      });
  // Detection accepts the escape whose rows the decoder can read and not the JIS X 0212 one, whose
  // text would come out as U+FFFD.
  EXPECT_TRUE(LooksLikeIso2022Jp("\x1B$(Q$M\x1B(B"));
  EXPECT_FALSE(LooksLikeIso2022Jp("\x1B$(D0!\x1B(B"));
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
    // More than a note that several encodings read the bytes: E3 83 A8 reads as Shift_JIS too and
    // is still settled as UTF-8, while C3 A9, which Shift_JIS reads as two half-width katakana, is
    // marked as a guess.
    bool guessed;
  };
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
      {"two-byte UTF-8 whose Shift_JIS holds a C1 control", "\xC8\x80", FileEncoding::Utf8, false},
      {"two-byte UTF-8 that reads as half-width katakana", "\xC3\xA9", FileEncoding::Cp932, true},
      {"EUC-JP of a single hiragana", "\xA4\xA2", FileEncoding::EucJp, true},
      {"EUC-JP that Shift_JIS cannot read", "\xB0\xA1\xE0\xFE", FileEncoding::EucJp, false},
      {"an escape to ASCII alone is no ISO-2022-JP", "\x1B(Babc", FileEncoding::Cp932, false},
      {"ISO-2022-JP-2004", "\x1B$(Q$M\x1B(B", FileEncoding::Iso2022Jp, false},
      {"UTF-8 kana that Shift_JIS reads too", "\xE3\x83\xA8", FileEncoding::Utf8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Detection detection = DetectEncoding(c.bytes);
    EXPECT_EQ(detection.encoding, c.encoding);
    EXPECT_EQ(detection.guessed, c.guessed);
  }
}

// The readings a user may choose instead: every encoding that reads every
// byte, whichever was chosen.
TEST(Detection, NamesEveryReadingThatDecodes) {
  struct Case {
    const char* name;
    std::string bytes;
    // The whole set is compared, so an encoding wrongly added fails a row just as a missing one
    // does. It is empty where no encoding reads every byte.
    EncodingSet readable;
  };
  const Case cases[] = {
      {"EUC-JP katakana", "\xA5\xA2", {FileEncoding::Cp932, FileEncoding::EucJp}},
      {"UTF-8 kana", "\xE3\x83\xA8", {FileEncoding::Utf8, FileEncoding::Cp932}},
      {"damaged UTF-8 that Shift_JIS reads",
       "\xE3\x82\x88\xE3\x82\x8D\xE3\x81\x97\xE3\x81\x8F\xFF\xE3\x83\x9F\xE3\x83\xAB\xE3\x82"
       "\xAD\xE3\x83\xBC\xFE",
       {FileEncoding::Cp932}},
      {"ASCII", "abc", {FileEncoding::Utf8, FileEncoding::Cp932, FileEncoding::EucJp}},
      {"a mark", "\xFF\xFEz\0", {FileEncoding::Utf16Le}},
      {"ISO-2022-JP", "\x1B$B$M\x1B(B", {FileEncoding::Iso2022Jp}},
      {"no text", std::string("a\0", 2), {}},
      {"none", "\x85@", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(DetectEncoding(c.bytes).readable == c.readable);
  }
}

// The count of UTF-8 that detection reads stops where the answer is known:
// once the bytes left could not bring the well-formed sequences up to the
// ratio, and not a part before.
TEST(Detection, Utf8CountStopsWhenTheAnswerIsKnown) {
  const std::string kana = "\xE3\x83\xA8";
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += "\x85";
  bytes += kana + kana + kana;  // 9 bytes left: 4 more sequences at most
  // The first ill-formed byte does not stop the count: 12 bytes are left, room for six two-byte
  // sequences, and 12 / 2 is not below 3 * 1.
  const Utf8Count stopped = CountUtf8(bytes, 3, 1);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.illFormed, 2u);  // at the second, 0 + 11 / 2 < 3 * 2
  EXPECT_EQ(stopped.wellFormed, 0u);
  // After the bad byte 9 / 2 = 4 sequences are still possible, and the three found meet the ratio
  // of 3 to 1 exactly, so equality must count as enough.
  const Utf8Count whole = CountUtf8("\x85" + kana + kana + kana, 3, 1);
  EXPECT_FALSE(whole.stopped);
  EXPECT_EQ(whole.illFormed, 1u);
  EXPECT_EQ(whole.wellFormed, 3u);
  // One sequence to one bad byte satisfies the ratio of 1; it is the least of 2 that can no longer
  // be reached.
  EXPECT_TRUE(CountUtf8(kana + "\x85", 1, 2).stopped);  // short of the least
}

// Reopening in another encoding reads every byte in it, whatever detection chose.
TEST(FileTextAs, ReadsInTheChosenEncoding) {
  const FileText euc = ReadFileTextAs("\xA5\xA2", FileEncoding::Cp932);
  EXPECT_EQ(euc.decoded.text, u"\uFF65\uFF62");
  EXPECT_EQ(euc.detection.encoding, FileEncoding::Cp932);
  // An encoding the caller chose is no guess, however ambiguous the bytes are.
  EXPECT_FALSE(euc.detection.guessed);
  const FileText marked = ReadFileTextAs("\xEF\xBB\xBF\xE3\x83\xA8\xFF", FileEncoding::Utf8);
  EXPECT_EQ(marked.decoded.text, u"\u30E8\uFFFD");
  // The mark is dropped from the text but still counts in the offset: three bytes of mark and
  // three of kana put the bad byte at 6.
  EXPECT_EQ(marked.decoded.firstBad, 6u);
  const FileText unmarked = ReadFileTextAs("\xEF\xBB\xBF", FileEncoding::Cp932);
  EXPECT_EQ(unmarked.decoded.text, u"\uFFFD\uFF7F");  // no mark of code page 932's
  EXPECT_EQ(unmarked.decoded.replaced, 1u);
}

TEST(Encoders, RefuseAtTheFirstUnencodableUnit) {
  EXPECT_EQ(EncodeCp932(u"夜露\u00E9").firstUnencodable, 2u);
  EXPECT_EQ(EncodeCp932(u"a\U0001F600").firstUnencodable, 1u);
  EXPECT_EQ(EncodeCp932(u"\uF8F0\u0080").bytes, "\xA0\x80");
  EXPECT_EQ(EncodeUtf8(u"a\xD800").firstUnencodable, 1u);
  EXPECT_EQ(EncodeUtf8(u"\U0001F600\xDC00").firstUnencodable, 2u);
  EXPECT_EQ(EncodeUtf8(u"\xD800z").firstUnencodable, 0u);
  EXPECT_EQ(EncodeUtf8(u"\U0001F600").bytes, "\xF0\x9F\x98\x80");
}

// Every scalar value, written and read back: the encoder's length, its bytes
// and the decoder's quick step for kana and kanji against its full one.
TEST(Encoders, Utf8OfEveryScalarValueReadsBack) {
  std::u16string text;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are no scalar values, and a lone one would make EncodeUtf8 refuse the whole text.
    if (c >= 0xD800 && c < 0xE000) continue;
    if (c < 0x10000) {
      text += static_cast<char16_t>(c);
    } else {
      // For U+1F600 the remainder is F600: its upper bits, 3D, give D83D and its low ten bits,
      // 200, give DE00.
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  const EncodedText encoded = EncodeUtf8(text);
  ASSERT_FALSE(encoded.firstUnencodable);
  EXPECT_EQ(encoded.bytes.size(), Utf8Length(text));
  const DecodedText decoded = DecodeUtf8(encoded.bytes);
  // U+FFFD is itself among the values written, so finding it in the text proves nothing; the count
  // shows that none stands for bad bytes.
  EXPECT_EQ(decoded.replaced, 0u);
  // Compared as a truth value, so that a failure does not print two strings of over two million
  // units.
  EXPECT_TRUE(decoded.text == text);
}

}  // namespace
}  // namespace yamikaze::codec
