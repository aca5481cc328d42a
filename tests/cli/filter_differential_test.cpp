// The filter walks bytes and decodes only the kana; converting the whole
// decoded text at once must give the same bytes, and bad input the same
// message at the same offset after the same bytes, whatever the input,
// however it is cut into read blocks, on any number of jobs with pieces of
// any size, written in its own encoding or the other, and on every path of
// the UTF-8 walk. Generated inputs, a new seed each run (printed;
// set YAMIKAZE_DIFFERENTIAL_SEED to repeat one); a failure prints the shrunk input and the seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "differential_seed.h"
#include "filter.h"
#include "filter_in_process.h"
#include "kana_text_generator.h"
#include "shrink_failing_input.h"
#include "utf8_splice_block.h"
#include "utf8_window.h"
#include "yamikaze/block_path.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/engine.h"

namespace yamikaze::cli {
namespace {

constexpr int kGeneratedInputs = 3000;

using yamikaze::testing::Cuts;
using yamikaze::testing::Escaped;
using yamikaze::testing::FilterRun;
using yamikaze::testing::RunInProcess;
using yamikaze::testing::WholeText;

std::string Repeated(const std::string& bytes, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += bytes;
  return out;
}

// Bytes that stand where the encoding's rules are easiest to get wrong.
constexpr const char* kUtf8Oddities[] = {
    "\xEF\xBB\xBF",  // byte-order mark
    "\r",
    "\n",
    "\r\n",
    "\n\r",  // line ends of every kind
    "",      // NUL: see Oddity
    "\xE3\x81\x80",
    "\xE3\x84\x80",  // U+3040 and U+3100, next to the kana blocks
    "\xEF\xBD\xA0",
    "\xEF\xBE\xA0",  // U+FF60 and U+FFA0
    "\xC3\xA9",
    "\xF0\x9F\x98\x80",  // two and four bytes
    "\xEF\xBF\xBF",
    "\xF4\x8F\xBF\xBF",
};
constexpr const char* kUtf8Invalid[] = {
    "\x80",
    "\xBF",
    "\xC0\xAF",
    "\xC1\xBF",
    "\xE0\x80\x80",
    "\xE0\x9F\xBF",
    "\xED\xA0\x80",
    "\xF0\x8F\xBF\xBF",
    "\xF4\x90\x80\x80",
    "\xF5\x80\x80\x80",
    "\xFE",
    "\xFF",
    "\xE3\x81",
    "\xE3",
    "\xF0\x9F\x98",
    "\xC3",
};

class InputGenerator {
 public:
  explicit InputGenerator(std::uint64_t seed) : text_(seed) {}

  // Generated text in UTF-8 (lone surrogates become 'x'), with oddities mixed
  // in and, now and then, one invalid sequence. Some inputs are long: many
  // runs, kana-free stretches longer than any block.
  std::string Utf8() {
    std::string bytes;
    if (Below(6) == 0) bytes += kUtf8Oddities[0];
    const std::size_t pieces = Below(10) == 0 ? 200 : 1 + Below(8);
    for (std::size_t i = 0; i < pieces; ++i) {
      if (Below(4) == 0) bytes += Oddity();
      if (Below(3) == 0) bytes += '\n';  // where the input is cut into pieces
      bytes += Utf8Of(text_.Text(6));
      if (Below(20) == 0) bytes += std::string(Below(3000), 'a');
      if (Below(12) == 0)
        bytes += Utf8Of(text_.LongText());  // many windows, kana runs across their edges
    }
    if (Below(4) == 0)
      bytes.insert(Below(bytes.size() + 1), kUtf8Invalid[Below(std::size(kUtf8Invalid))]);
    return bytes;
  }

  // Generated text in code page 932: what the code page cannot hold is left
  // out, the duplicate codes of a few characters are mixed in, and now and
  // then a byte that makes no character.
  std::string Cp932() {
    std::string bytes;
    const std::size_t pieces = Below(10) == 0 ? 200 : 1 + Below(8);
    for (std::size_t i = 0; i < pieces; ++i) {
      if (Below(3) == 0) bytes += Below(2) == 0 ? "\n" : "\r\n";
      for (const char16_t c : text_.Text(6)) AppendCp932(c, bytes);
      if (Below(5) == 0) bytes += kCp932Duplicates[Below(std::size(kCp932Duplicates))];
      if (Below(5) == 0) bytes += kCp932WindowsBytes[Below(std::size(kCp932WindowsBytes))];
    }
    if (Below(4) == 0)
      bytes.insert(Below(bytes.size() + 1), kCp932Invalid[Below(std::size(kCp932Invalid))]);
    return bytes;
  }

  // Generated text in EUC-JP: what JIS X 0208 cannot hold left out, JIS X
  // 0212 and bytes that make no character mixed in now and then.
  std::string EucJp() {
    std::string bytes;
    const std::size_t pieces = Below(10) == 0 ? 200 : 1 + Below(8);
    for (std::size_t i = 0; i < pieces; ++i) {
      if (Below(3) == 0) bytes += Below(2) == 0 ? "\n" : "\r\n";
      for (const char16_t c : text_.Text(6)) AppendEucJp(c, bytes);
    }
    if (Below(4) == 0)
      bytes.insert(Below(bytes.size() + 1), kEucJpOdd[Below(std::size(kEucJpOdd))]);
    return bytes;
  }

  // Generated text in ISO-2022-JP, as mail writes it: JIS X 0208 and the
  // katakana set behind their escapes, most lines back in ASCII before their
  // line feed, some not (and some in JIS X 0201 Roman), so that the input is
  // cut into pieces now and then and read serially between; now and then an
  // escape or a byte that the codec replaces.
  std::string Iso2022Jp() {
    std::string bytes;
    Set set = Set::Ascii;
    const std::size_t pieces = Below(10) == 0 ? 200 : 1 + Below(8);
    for (std::size_t i = 0; i < pieces; ++i) {
      for (const char16_t c : text_.Text(6)) AppendIso2022Jp(c, set, bytes);
      if (Below(4) != 0) Switch(Below(6) == 0 ? Set::Roman : Set::Ascii, set, bytes);
      if (Below(2) == 0) bytes += Below(2) == 0 ? "\n" : "\r\n";
    }
    if (Below(4) == 0)
      bytes.insert(Below(bytes.size() + 1), kIso2022JpOdd[Below(std::size(kIso2022JpOdd))]);
    return bytes;
  }

  // Generated text in UTF-16 in `order`, with its mark or (for an order named)
  // not, lone surrogates and all; now and then an odd byte at the end.
  std::string Utf16(bool bigEndian, bool marked) {
    std::string bytes = marked ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    const auto put = [&](char16_t unit) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? high : low;
      bytes += bigEndian ? low : high;
    };
    const std::size_t pieces = Below(10) == 0 ? 200 : 1 + Below(8);
    for (std::size_t i = 0; i < pieces; ++i) {
      if (Below(3) == 0) put(u'\n');
      if (Below(6) == 0)
        for (const char16_t* odd = kUtf16Odd[Below(std::size(kUtf16Odd))]; *odd != 0; ++odd)
          put(*odd);
      if (Below(12) == 0) put(u'\0');
      for (const char16_t c : Below(12) == 0 ? text_.LongText() : text_.Text(6)) put(c);
    }
    if (Below(8) == 0) bytes += 'z';
    return bytes;
  }

  std::size_t ReadBlock() {
    constexpr std::size_t kBlocks[] = {1, 2, 3, 4, 5, 7, 16, 64, 4096, kReadBlock};
    return Below(3) == 0 ? 1 + Below(300) : kBlocks[Below(std::size(kBlocks))];
  }

  // A read block, a number of jobs (one in six inputs on one, one in six on
  // the default, 0, whose workers start as the input grows) with pieces from a
  // byte to more than most inputs, and --whole now and then.
  Cuts Cut() {
    constexpr unsigned kJobs[] = {0, 1, 2, 3, 4, 8};
    constexpr std::size_t kPieces[] = {1, 2, 16, 100, 1000, kPieceSize};
    return {.readBlock = ReadBlock(),
            .jobs = kJobs[Below(std::size(kJobs))],
            .pieceSize = Below(2) == 0 ? 1 + Below(300) : kPieces[Below(std::size(kPieces))],
            .whole = Below(8) == 0};
  }

  std::size_t Below(std::size_t bound) { return text_.Below(bound); }

 private:
  static constexpr const char* kCp932Duplicates[] = {"\xED\x40", "\xEE\xEF", "\x87\x90",
                                                     "\xFA\x54", "\xEE\xF9", "\x87\x54"};
  static constexpr const char* kCp932WindowsBytes[] = {"\x80", "\xA0", "\xFD", "\xFE", "\xFF"};
  static constexpr const char* kCp932Invalid[] = {"\x85\x40", "\x81", "\x82\x0A", "\xEF\x40",
                                                  "\x81\x7F"};

  using Set = codec::Iso2022JpSet;
  static constexpr const char* kEucJpOdd[] = {"\x8F\xB0\xA1", "\x8E\xE0", "\xA4", "\xA9\xA1",
                                              "\x80",         "\xFF",     "\x8E", "\x8F\xB0"};
  static constexpr const char* kIso2022JpOdd[] = {"\x1B",     "\x1B$A",  "\x1B(",   "\x1B$(D!!",
                                                  "\xA4\xA2", "\x1B$B!", "\x1B(I`", "\x1B$B\x7F!"};
  // A line feed in either byte of a unit, and bytes 0A 00 or 00 0A across two
  // units (in one order or the other); the unit U+0000, a noncharacter.
  static constexpr const char16_t* kUtf16Odd[] = {u"\u0A30",         u"\u300A",         u"\u0A0A",
                                                  u"\u0A30\u4E00\n", u"\u4E00\u0A30\n", u"\uFFFE"};

  // The JIS X 0208 row and cell (each 0x21..0x7E) of a two-byte code page
  // 932 code, or 0 beyond JIS X 0208's rows.
  static unsigned JisOf(unsigned char lead, unsigned char trail) {
    if (lead >= 0xF0) return 0;
    unsigned row = (lead <= 0x9F ? lead - 0x81u : lead - 0xC1u) * 2 + 0x21;
    unsigned cell = trail - (trail >= 0x80 ? 0x20u : 0x1Fu);
    if (trail >= 0x9F) {
      ++row;
      cell = trail - 0x7Eu;
    }
    return row << 8 | cell;
  }

  static void AppendEucJp(char16_t c, std::string& bytes) {
    std::string sjis;
    if (!AppendCp932(c, sjis)) return;
    const auto lead = static_cast<unsigned char>(sjis[0]);
    if (sjis.size() == 1) {
      if (lead >= 0xA1 && lead <= 0xDF) bytes += '\x8E';
      if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF)) bytes += sjis;
      return;
    }
    if (const unsigned jis = JisOf(lead, static_cast<unsigned char>(sjis[1])); jis != 0) {
      bytes += static_cast<char>(jis >> 8 | 0x80);
      bytes += static_cast<char>((jis & 0xFF) | 0x80);
    }
  }

  static void Switch(Set to, Set& set, std::string& bytes) {
    if (to == set) return;
    constexpr const char* kEscapes[] = {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$B"};
    bytes += kEscapes[static_cast<int>(to)];
    set = to;
  }

  void AppendIso2022Jp(char16_t c, Set& set, std::string& bytes) {
    std::string sjis;
    if (c == 0x1B || c == 0x0E || c == 0x0F || !AppendCp932(c, sjis)) return;
    const auto lead = static_cast<unsigned char>(sjis[0]);
    if (sjis.size() == 1) {
      if (lead >= 0xA1 && lead <= 0xDF) {
        Switch(Set::Katakana, set, bytes);
        bytes += static_cast<char>(lead - 0x80);
      } else if (lead < 0x80) {
        if (lead == 0x5C || lead == 0x7E)
          Switch(Set::Ascii, set, bytes);  // in Roman they are ¥ and ‾
        else if (lead >= 0x21 && lead < 0x7F)
          Switch(Below(8) == 0 || set == Set::Roman ? Set::Roman : Set::Ascii, set, bytes);
        bytes += static_cast<char>(lead);
      }
      return;
    }
    if (const unsigned jis = JisOf(lead, static_cast<unsigned char>(sjis[1])); jis != 0) {
      Switch(Set::JisX0208, set, bytes);
      bytes += static_cast<char>(jis >> 8);
      bytes += static_cast<char>(jis & 0xFF);
    }
  }

  std::string Oddity() {
    const std::size_t i = Below(std::size(kUtf8Oddities));
    return i == 5 ? std::string(1, '\0') : std::string(kUtf8Oddities[i]);
  }

  static std::string Utf8Of(const std::u16string& text) {
    std::string bytes;
    Encoder(Encoding::Utf8).Encode(yamikaze::testing::EncodableInUtf8(text), true, bytes);
    return bytes;
  }

  testing::KanaTextGenerator text_;
};

// The block paths of the UTF-8 walk on this machine (the engine's, which the
// walk follows); code page 932 has one walk.
std::vector<fast::BlockPath> PathsFor(Encoding encoding) {
  if (encoding != Encoding::Utf8) return {fast::CurrentBlockPath()};
  const auto paths = fast::AvailableBlockPaths();
  return {paths.begin(), paths.end()};
}

// Selects each UTF-8 path in turn for the scope, then the processor's own.
class EveryUtf8Path {
 public:
  explicit EveryUtf8Path(Encoding encoding) : paths_(PathsFor(encoding)) {}
  ~EveryUtf8Path() { fast::UseBlockPath(fast::ProcessorBlockPath()); }
  const std::vector<fast::BlockPath>& Paths() const { return paths_; }

 private:
  std::vector<fast::BlockPath> paths_;
};

// How a run was cut, for a failure message.
std::string Described(const Cuts& cuts) {
  return "blocks of " + std::to_string(cuts.readBlock) + ", " +
         (cuts.jobs == 0 ? "the default" : std::to_string(cuts.jobs)) + " jobs in pieces of " +
         std::to_string(cuts.pieceSize) + (cuts.whole ? ", --whole" : "");
}

// The first path on which the filter's result, reading `from` and writing
// `to`, differs from WholeText's.
std::optional<fast::BlockPath> FailingPath(const std::string& input, Encoding from, Encoding to,
                                           const Cuts& cuts,
                                           std::span<const fast::BlockPath> paths) {
  const FilterRun whole = WholeText(input, from, to, cuts.whole);
  for (const fast::BlockPath path : paths) {
    fast::UseBlockPath(path);
    if (!(RunInProcess(input, from, to, cuts) == whole)) return path;
  }
  return std::nullopt;
}

std::optional<fast::BlockPath> FailingPath(const std::string& input, Encoding encoding,
                                           std::size_t block,
                                           std::span<const fast::BlockPath> paths) {
  return FailingPath(input, encoding, encoding, Cuts{.readBlock = block}, paths);
}

Encoding Other(Encoding encoding) {
  return encoding == Encoding::Utf8 ? Encoding::Cp932 : Encoding::Utf8;
}

// The output most inputs are written in: their own encoding where the filter
// writes it, else UTF-8.
Encoding OwnOrUtf8(Encoding encoding) { return Writes(encoding) ? encoding : Encoding::Utf8; }

void ExpectFilterEqualsWholeText(Encoding encoding,
                                 const std::function<std::string(InputGenerator&)>& generate) {
  InputGenerator generator(testing::DifferentialSeed());
  const EveryUtf8Path paths(encoding);
  int failures = 0, refused = 0;
  for (int i = 0; i < kGeneratedInputs && failures < 3; ++i) {
    const std::string input = generate(generator);
    const Cuts cuts = generator.Cut();
    // One input in four is written in the other encoding: every character
    // beyond ASCII written anew.
    const Encoding to = generator.Below(4) == 0 ? Other(OwnOrUtf8(encoding)) : OwnOrUtf8(encoding);
    // One path per input, in turn: each meets every kind of input.
    const std::span<const fast::BlockPath> path(&paths.Paths()[i % paths.Paths().size()], 1);
    const auto fails = [&](const std::string& bytes) {
      return FailingPath(bytes, encoding, to, cuts, path).has_value();
    };
    refused += WholeText(input, encoding, to).status != 0;
    if (!fails(input)) continue;
    ++failures;
    const std::string minimal = testing::ShrinkFailingInput(input, fails);
    fast::UseBlockPath(path[0]);
    const FilterRun filtered = RunInProcess(minimal, encoding, to, cuts),
                    whole = WholeText(minimal, encoding, to, cuts.whole);
    ADD_FAILURE() << testing::DifferentialSeedSetting() << ", " << Described(cuts)
                  << (to != encoding ? ", into the other encoding" : "") << ", " << NameOf(path[0])
                  << " path, minimal input \"" << Escaped(minimal)
                  << "\"\n  filter: " << filtered.status << " \"" << Escaped(filtered.out) << "\" "
                  << filtered.err << "\n  whole:  " << whole.status << " \"" << Escaped(whole.out)
                  << "\" " << whole.err;
  }
  EXPECT_GT(refused, kGeneratedInputs / 10);  // bad input is generated often enough
}

TEST(FilterDifferential, Utf8EqualsConvertingTheWholeText) {
  ExpectFilterEqualsWholeText(Encoding::Utf8, [](InputGenerator& g) { return g.Utf8(); });
}

TEST(FilterDifferential, Cp932EqualsConvertingTheWholeText) {
  ExpectFilterEqualsWholeText(Encoding::Cp932, [](InputGenerator& g) { return g.Cp932(); });
}

// The encodings the window opens and the filter reads but does not write,
// each held to the codec's decoding of the whole file.
TEST(FilterDifferential, EucJpEqualsTheCodecsWholeFile) {
  ExpectFilterEqualsWholeText(Encoding::EucJp, [](InputGenerator& g) { return g.EucJp(); });
}

TEST(FilterDifferential, Iso2022JpEqualsTheCodecsWholeFile) {
  ExpectFilterEqualsWholeText(Encoding::Iso2022Jp, [](InputGenerator& g) { return g.Iso2022Jp(); });
}

TEST(FilterDifferential, Utf16EqualsTheCodecsWholeFile) {
  ExpectFilterEqualsWholeText(Encoding::Utf16, [](InputGenerator& g) {
    return g.Utf16(g.Below(2) == 0, g.Below(16) != 0);
  });
  ExpectFilterEqualsWholeText(Encoding::Utf16Le,
                              [](InputGenerator& g) { return g.Utf16(false, g.Below(2) == 0); });
  ExpectFilterEqualsWholeText(Encoding::Utf16Be,
                              [](InputGenerator& g) { return g.Utf16(true, g.Below(2) == 0); });
}

// The one rule that reaches across kana runs, and so across pieces: a
// long-vowel mark at the very start of the text (after any voiced or
// semi-voiced marks, which go first) removes every long-vowel mark of the
// text. Each start, on every number of jobs and pieces down to a line each,
// and the marks cut into read blocks of a byte; in each encoding, into the
// other, and after a UTF-8 byte-order mark, which is no part of the text.
TEST(FilterDifferential, TheTextsStartDecidesEveryPiece) {
  constexpr const char* kStarts[] = {
      "ー",  "ｰ",          "ーー", "゛ー", "ﾞﾟｰ", "゜゛ーカ", "゛",
      "ﾞ\n", "゛゛゛ヨー", "ヨ",   "ンー", "a",   "\n",       "",
  };
  const std::string lines = "カー\nミルキー\r\nーカー\nab\nヨーヨー\n";
  int failures = 0;
  for (const char* start : kStarts) {
    for (const Encoding from : {Encoding::Utf8, Encoding::Cp932}) {
      std::u16string text;
      Decoder(Encoding::Utf8).Decode(start + lines + lines + lines, true, text);
      std::string input;
      ASSERT_FALSE(Encoder(from).Encode(text, true, input).has_value()) << start;
      for (const bool marked : {false, true}) {
        if (marked && from != Encoding::Utf8) continue;
        const std::string bytes = marked ? "\xEF\xBB\xBF" + input : input;
        for (const Encoding to : {from, Other(from)}) {
          for (const unsigned jobs : {2u, 3u, 8u}) {
            for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{16}}) {
              for (const std::size_t block : {std::size_t{1}, kReadBlock}) {
                const Cuts cuts{.readBlock = block, .jobs = jobs, .pieceSize = piece};
                if (RunInProcess(bytes, from, to, cuts) == WholeText(bytes, from, to)) continue;
                ADD_FAILURE() << "\"" << Escaped(bytes) << "\" into "
                              << (to == Encoding::Utf8 ? "UTF-8" : "code page 932") << ", "
                              << Described(cuts);
                if (++failures == 3) return;
              }
            }
          }
        }
      }
    }
  }
}

// A bad UTF-8 byte in Shift_JIS text, the hint's reach (256 bytes from it)
// ending before, at or after the input's end or a lead byte, and lines of
// UTF-8 before it to make pieces: the hint looks at the same bytes across
// read blocks, pieces and the bytes still to read, whatever the cuts.
TEST(FilterDifferential, TheHintLooksAsFarWhateverTheCuts) {
  const std::string before = Repeated("よろしく\n", 40);
  const std::string sjis = Repeated("\x82\xe6\x82\xeb\x82\xb5\x82\xad\r\n", 25);  // 250 bytes
  struct Case {
    std::string tail;  // from the bad byte on
    bool hint;
  };
  const Case cases[] = {
      {sjis + sjis, true},
      {sjis + "abcde\x82", false},     // the input ends in a lead byte within the reach
      {sjis + "abcde\x82\x40", true},  // the reach cuts a whole character
      {sjis + "abcde\x82\xff", true},  // the reach cuts it before its bad second byte
      {sjis + "abcd\x82\xff", false},  // a bad second byte within the reach
      {sjis.substr(0, 200) + "\x85\x40" + sjis, false},
      {"\x82\xe6\n" + sjis, true},
  };
  int failures = 0;
  for (const Case& c : cases) {
    const std::string input = before + c.tail;
    EXPECT_EQ(
        WholeText(input, Encoding::Utf8).err.find("reads as code page 932") != std::string::npos,
        c.hint)
        << Escaped(c.tail.substr(c.tail.size() - 8));
    for (const Encoding to : {Encoding::Utf8, Encoding::Cp932}) {
      const FilterRun whole = WholeText(input, Encoding::Utf8, to);
      for (const unsigned jobs : {1u, 2u, 8u}) {
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{300}, kPieceSize}) {
          for (const std::size_t block :
               {std::size_t{1}, std::size_t{5}, std::size_t{255}, std::size_t{256}, kReadBlock}) {
            const Cuts cuts{.readBlock = block, .jobs = jobs, .pieceSize = piece};
            if (RunInProcess(input, Encoding::Utf8, to, cuts) == whole) continue;
            ADD_FAILURE() << "\"" << Escaped(c.tail) << "\", " << Described(cuts);
            if (++failures == 3) return;
          }
        }
      }
    }
  }
}

// The first bytes of a character, then a line feed that ends a piece: the
// character is bad there, however the bytes after it go on, and the worker
// that converts the piece says so instead of waiting for bytes that never
// come to it (an SS3 then a line feed once hung the filter). Each encoding's
// longest unfinished starts, on lines enough to make many pieces.
TEST(FilterDifferential, ACharacterCutByAPiecesEndIsBad) {
  struct Case {
    Encoding from;
    const char* cut;
  };
  const Case cases[] = {
      {Encoding::EucJp, "\x8F\n"},        {Encoding::EucJp, "\x8F\xA1\n"},
      {Encoding::EucJp, "\xA4\n"},        {Encoding::EucJp, "\x8E\n"},
      {Encoding::Cp932, "\x82\n"},        {Encoding::Utf8, "\xE3\x81\n"},
      {Encoding::Utf8, "\xF0\x9F\x98\n"}, {Encoding::Iso2022Jp, "\x1B$\n"},
      {Encoding::Iso2022Jp, "\x1B\n"},    {Encoding::Utf16Le, "\n\0=\xD8\n\0"},
  };
  int failures = 0;
  for (const Case& c : cases) {
    const bool utf16 = c.from == Encoding::Utf16Le;
    const std::string line = utf16 ? std::string("a\0\n\0", 4) : "a\n";
    const std::string cut = utf16 ? std::string(c.cut, 6) : c.cut;
    const std::string input = Repeated(line, 3) + cut + Repeated(line, 40);
    const FilterRun whole = WholeText(input, c.from, Encoding::Utf8);
    for (const unsigned jobs : {2u, 4u}) {
      for (const std::size_t piece :
           {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{8}}) {
        for (const std::size_t block : {std::size_t{1}, std::size_t{4}, kReadBlock}) {
          const Cuts cuts{.readBlock = block, .jobs = jobs, .pieceSize = piece};
          if (RunInProcess(input, c.from, Encoding::Utf8, cuts) == whole) continue;
          ADD_FAILURE() << LabelOf(c.from) << " \"" << Escaped(cut) << "\", " << Described(cuts);
          if (++failures == 3) return;
        }
      }
    }
  }
}

// Every invalid sequence, and every kana, at every place against a block edge.
TEST(FilterDifferential, BlockEdgesThroughEveryCharacter) {
  std::vector<std::string> middles(std::begin(kUtf8Invalid), std::end(kUtf8Invalid));
  for (const char* kana :
       {"\xE3\x81\x81", "\xE3\x83\xBF", "\xEF\xBD\xA1", "\xEF\xBE\x9F", "\xE3\x83\xBC"})
    middles.emplace_back(kana);
  for (const std::string& middle : middles) {
    for (std::size_t prefix = 0; prefix < 6; ++prefix) {
      const std::string input =
          std::string(prefix, 'a') + "\xE3\x82\x88" + middle + "\xE3\x82\x8D\n";
      for (std::size_t block = 1; block <= 8; ++block)
        EXPECT_EQ(RunInProcess(input, Encoding::Utf8, block), WholeText(input, Encoding::Utf8))
            << "\"" << Escaped(input) << "\" in blocks of " << block;
    }
  }
}

// Every character a window of the UTF-8 walk cannot vouch for, and every edge
// kana, at every offset of a window and across its end, on every path: the
// window must stop short of it, and the walk must give the same bytes, or the
// same message at the same offset, as converting the whole text. A fault
// here fails most of the thousands of cases: the first few tell it.
TEST(FilterDifferential, WindowOffsetsThroughEveryCharacter) {
  std::vector<std::string> middles(std::begin(kUtf8Invalid), std::end(kUtf8Invalid));
  for (const char* odd : kUtf8Oddities)
    middles.emplace_back(*odd == '\0' ? std::string(1, '\0') : std::string(odd));
  for (const char* other :
       {"\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xE3\x82\xA0", "\xEF\xBD\xBF",
        "\xEF\xBE\x80", "\xE3\x80\x82", "\xE3\x81\x81", "\xE3\x83\xBF", "\xEF\xBD\xA1",
        "\xEF\xBE\x9F", "\xE3\x83\xBC", "\xE3\x83\xA8\xE3\x83\xAD"})
    middles.emplace_back(other);
  // Kanji and ASCII before it, so that it stands at each offset after either.
  const std::string kanji = "\xE5\xA4\x9C",
                    tail = "\xE9\x9C\xB2 tail \xE3\x82\x88" + std::string(40, 'z');
  const EveryUtf8Path paths(Encoding::Utf8);
  int failures = 0;
  for (const std::string& middle : middles) {
    for (std::size_t offset = 0; offset < kUtf8Window + 4; ++offset) {
      for (const bool kanjiFirst : {false, true}) {
        const std::string prefix = kanjiFirst
                                       ? Repeated(kanji, offset / 3) + std::string(offset % 3, 'a')
                                       : std::string(offset, 'a');
        const std::string input = prefix + middle + tail;
        for (const std::size_t block : {kReadBlock, kUtf8WindowReach, kUtf8WindowReach + 2}) {
          const auto path = FailingPath(input, Encoding::Utf8, block, paths.Paths());
          if (!path) continue;
          ADD_FAILURE() << "\"" << Escaped(input) << "\" in blocks of " << block << ", "
                        << NameOf(*path) << " path";
          if (++failures == 3) return;
        }
      }
    }
  }
}

// The converted text is written a block of code units at a time where the
// path has it: kana runs of every length to past two blocks between copies of
// every length to past the longest a block moves at once, in read blocks that
// end near a copy; then a character the block leaves to the unit-by-unit way
// (two bytes, a surrogate pair, ASCII) at every place of a block, from UTF-16,
// whose every character beyond ASCII is written anew.
TEST(FilterDifferential, SplicedBlocksThroughEveryRunAndCopy) {
  const std::u16string kana = u"よろしくヨロシクﾖﾛｼｸかんじカンジばらばらパラパラﾊﾞﾗﾊﾞﾗ";
  const EveryUtf8Path paths(Encoding::Utf8);
  // The block paths first: the unit-by-unit way leaves the right bytes in
  // memory that the next run's output buffer may be given again.
  const std::vector<fast::BlockPath> order(paths.Paths().rbegin(), paths.Paths().rend());
  int failures = 0;
  const auto expectSame = [&](const std::string& input, Encoding from, std::size_t block) {
    const auto path = FailingPath(input, from, Encoding::Utf8, Cuts{.readBlock = block}, order);
    if (!path || failures == 3) return;
    ++failures;
    ADD_FAILURE() << "\"" << Escaped(input) << "\" in blocks of " << block << ", " << NameOf(*path)
                  << " path";
  };
  for (std::size_t run = 1; run <= 2 * kSpliceBlock + 2; ++run) {
    for (std::size_t copy = 1; copy <= kSpliceBlockOverrun + 4; ++copy) {
      const std::string between = Repeated("\xE5\xA4\x9C", copy / 3) + std::string(copy % 3, 'a');
      std::string input;
      for (std::size_t i = 0; i < 8; ++i) {
        Encoder(Encoding::Utf8).Encode(kana.substr(i % 4, run), true, input);
        input += between;
      }
      for (const std::size_t block : {kReadBlock, std::size_t{61}})
        expectSame(input, Encoding::Utf8, block);
    }
  }
  for (const std::u16string odd : {u"é", u"😀", u"a"}) {
    for (std::size_t at = 0; at < 2 * kSpliceBlock + 2; ++at) {
      const std::u16string text =
          u"漢字" + kana.substr(0, at) + odd + kana + u"かな " + kana + u"。";
      std::string input;
      for (const char16_t unit : text + text) {
        input += static_cast<char>(unit & 0xFF);
        input += static_cast<char>(unit >> 8);
      }
      expectSame(input, Encoding::Utf16Le, kReadBlock);
    }
  }
}

}  // namespace
}  // namespace yamikaze::cli
