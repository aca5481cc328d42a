// The C interface's UTF-8 read and written a window at a time, on every block
// path this processor runs, against the codec's scalar reader and writer: each
// kind of character and each ill-formed sequence at every offset of a window,
// and texts strung together at random from the same pieces. Inputs and
// results sit in memory of exactly their size, so that the sanitizers see a
// byte read or written past either.
#include "bulk_utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "differential_seed.h"
#include "yamikaze/block_path.h"
#include "yamikaze/codec/utf8.h"

namespace {

namespace fast = yamikaze::fast;
using yamikaze::codec::Utf8Length;
using yamikaze::codec::Utf8Reading;

struct Piece {
  const char* name;
  std::string_view bytes;
};

// What a window may hold: the characters it takes itself, those it leaves to
// the codec, and ill-formed sequences.
constexpr Piece kBytePieces[] = {
    {"ASCII", "a"},
    {"two bytes", "\xc3\xa9"},
    {"kana", "\xe3\x82\xa2"},
    {"lead E0", "\xe0\xa4\x85"},
    {"lead ED", "\xed\x9f\xbf"},
    {"U+FFFF", "\xef\xbf\xbf"},
    {"four bytes", "\xf0\x9f\x98\x80"},
    {"stray continuation", "\x80"},
    {"byte FF", "\xff"},
    {"overlong two bytes", "\xc1\xbf"},
    {"overlong three bytes", "\xe0\x9f\xbf"},
    {"encoded surrogate", "\xed\xa0\x80"},
    {"above U+10FFFF", "\xf4\x90\x80\x80"},
    {"kana cut short", "\xe3\x82"},
    {"two bytes cut short", "\xc3"},
    {"four bytes cut short", "\xf0\x9f\x98"},
    {"kana with a lead for a continuation", "\xe3\xe3\x82\xa2"},
};

// Each block path in turn for the scope, then the processor's own again.
class EveryBlockPath {
 public:
  ~EveryBlockPath() { fast::UseBlockPath(fast::ProcessorBlockPath()); }
  template <typename Check>
  void Run(Check check) {
    for (const fast::BlockPath path : fast::AvailableBlockPaths()) {
      fast::UseBlockPath(path);
      SCOPED_TRACE(fast::NameOf(path));
      check();
    }
  }
};

std::string Printed(std::string_view bytes) { return ::testing::PrintToString(bytes); }

// The bulk reader on `bytes` equals the codec's reader.
void ExpectReadAsTheCodec(std::string_view bytes) {
  const std::unique_ptr<char[]> input(new char[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), input.get());
  const std::string_view exact(input.get(), bytes.size());
  std::vector<char16_t> expected(bytes.size());
  const Utf8Reading codec = yamikaze::codec::ReadUtf8(exact, expected.data());
  const std::unique_ptr<char16_t[]> units(new char16_t[bytes.size()]);
  const Utf8Reading bulk = yamikaze::library::ReadUtf8Bulk(exact, units.get());
  ASSERT_EQ(bulk.firstBad, codec.firstBad) << Printed(bytes);
  ASSERT_EQ(bulk.units, codec.units) << Printed(bytes);
  ASSERT_EQ(std::u16string_view(units.get(), bulk.units),
            std::u16string_view(expected.data(), codec.units))
      << Printed(bytes);
}

// A text of kana and ASCII in stretches of a few characters, as prose has them.
std::string Prose(std::size_t bytes) {
  std::string text;
  for (std::size_t k = 0; text.size() < bytes; ++k) text += k % 7 < 4 ? "\xe3\x82\xa2" : "x";
  return text;
}

TEST(BulkUtf8, EachPieceAtEveryOffsetOfAWindowReadsAsTheCodec) {
  EveryBlockPath paths;
  paths.Run([] {
    for (const Piece& piece : kBytePieces) {
      SCOPED_TRACE(piece.name);
      for (const std::string_view around : {"", "x", "\xe3\x82\xa2"}) {
        for (std::size_t at = 0; at < 80; ++at) {
          const std::string before = Prose(at);
          std::string text = before + std::string(piece.bytes);
          for (int k = 0; k < 40; ++k) text += around;
          ExpectReadAsTheCodec(text);
          ExpectReadAsTheCodec(std::string(at, 'a') + std::string(piece.bytes) + Prose(90));
          ExpectReadAsTheCodec(text.substr(0, before.size() + piece.bytes.size()));
        }
      }
    }
  });
}

// Texts of 0 to 300 bytes strung from the pieces, most of them well-formed.
TEST(BulkUtf8, GeneratedTextsReadAsTheCodec) {
  std::mt19937_64 random(yamikaze::testing::DifferentialSeed());
  EveryBlockPath paths;
  paths.Run([&random] {
    for (int i = 0; i < 20000; ++i) {
      const std::size_t length = random() % 300;
      const bool wellFormed = i % 4 != 0;
      std::string text;
      while (text.size() < length) {
        const std::size_t choice = random() % (wellFormed ? 7 : std::size(kBytePieces));
        text += kBytePieces[choice].bytes;
      }
      SCOPED_TRACE(yamikaze::testing::DifferentialSeedSetting());
      ExpectReadAsTheCodec(text);
      if (::testing::Test::HasFatalFailure()) return;
    }
  });
}

// The bulk writer on `units` equals the codec's writer, and writes nothing
// past the result: the bytes after it keep their stars.
void ExpectWrittenAsTheCodec(std::u16string_view units) {
  constexpr std::size_t kGuard = 64;
  const std::size_t length = Utf8Length(units);
  std::string expected(length, '\0');
  ASSERT_EQ(yamikaze::codec::WriteUtf8(units, expected.data()), expected.data() + length);
  expected += std::string(kGuard, '*');
  const std::unique_ptr<char16_t[]> input(new char16_t[units.size()]);
  std::copy(units.begin(), units.end(), input.get());
  std::string out(length + kGuard, '*');
  const char* end =
      yamikaze::library::WriteUtf8Bulk(std::u16string_view(input.get(), units.size()), out.data());
  ASSERT_EQ(end - out.data(), static_cast<std::ptrdiff_t>(length));
  ASSERT_EQ(out, expected) << Printed(expected);
}

struct UnitPiece {
  const char* name;
  std::u16string_view units;
};

constexpr UnitPiece kUnitPieces[] = {
    {"ASCII", u"a"},
    {"two bytes", u"\u00e9"},
    {"U+07FF", u"\u07ff"},
    {"U+0800", u"\u0800"},
    {"kana", u"\u30a2"},
    {"U+FFFF", u"\uffff"},
    {"surrogate pair", u"\xd83d\xde00"},
    {"lone high surrogate", u"\xd83d"},
    {"lone low surrogate", u"\xde00"},
    {"two high surrogates then a low", u"\xd83d\xd83d\xde00"},
};

std::u16string ProseUnits(std::size_t units) {
  std::u16string text;
  for (std::size_t k = 0; text.size() < units; ++k) text += k % 7 < 4 ? u'\u30a2' : u'x';
  return text;
}

TEST(BulkUtf8, EachUnitAtEveryOffsetOfAWindowIsWrittenAsTheCodec) {
  EveryBlockPath paths;
  paths.Run([] {
    for (const UnitPiece& piece : kUnitPieces) {
      SCOPED_TRACE(piece.name);
      for (std::size_t at = 0; at < 48; ++at) {
        for (const std::u16string_view around : {u"", u"x", u"\u30a2", u"\u00e9"}) {
          std::u16string text = ProseUnits(at) + std::u16string(piece.units);
          for (int k = 0; k < 40; ++k) text += around;
          ExpectWrittenAsTheCodec(text);
        }
        // ASCII after the piece to the end, at every length: the fewest bytes
        // a window's overreach could run into.
        for (std::size_t after = 0; after < 48; ++after) {
          ExpectWrittenAsTheCodec(std::u16string(at, u'a') + std::u16string(piece.units) +
                                  std::u16string(after, u'a'));
        }
      }
    }
  });
}

TEST(BulkUtf8, GeneratedUnitsAreWrittenAsTheCodec) {
  std::mt19937_64 random(yamikaze::testing::DifferentialSeed() + 1);
  EveryBlockPath paths;
  paths.Run([&random] {
    for (int i = 0; i < 20000; ++i) {
      const std::size_t length = random() % 200;
      std::u16string text;
      while (text.size() < length) {
        const std::size_t choice = random() % (i % 4 == 0 ? std::size(kUnitPieces) : 7);
        text += kUnitPieces[choice].units;
      }
      SCOPED_TRACE(yamikaze::testing::DifferentialSeedSetting());
      ExpectWrittenAsTheCodec(text);
      if (::testing::Test::HasFatalFailure()) return;
    }
  });
}

}  // namespace
