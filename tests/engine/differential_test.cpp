// The fast engine against the literal reference, over generated texts that
// favour the hard cases, on every block path this processor can run. The seed
// changes from run to run and is printed; YAMIKAZE_DIFFERENTIAL_SEED fixes it.
// A failure is shrunk to a minimal input and printed with the seed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert_in_pieces.h"
#include "differential_seed.h"
#include "kana_text_generator.h"
#include "shrink_failing_input.h"
#include "utf8_for_tests.h"
#include "yamikaze/block_path.h"
#include "yamikaze/engine.h"
#include "yamikaze/reference.h"

namespace yamikaze {
namespace {

using fast::BlockPath;
using testing::CodeUnits;
using testing::ConvertInPieces;
using testing::DifferentialSeed;
using testing::DifferentialSeedSetting;
using testing::KanaTextGenerator;
using testing::ShrinkFailingInput;
using testing::ToUtf8;
using Conversion = std::function<std::u16string(std::u16string_view)>;

constexpr std::size_t kGeneratedInputs = 100'000;
constexpr std::size_t kLongTextEvery =
    250;  // of the generated inputs, one in this many is a long text

// Selects each block path in turn for the scope, then the processor's own.
class EveryBlockPath {
 public:
  ~EveryBlockPath() { fast::UseBlockPath(fast::ProcessorBlockPath()); }
  std::span<const BlockPath> Paths() const { return fast::AvailableBlockPaths(); }
};

// The text converted in pieces of `pieceSize`, or of random sizes below 40.
std::u16string Streamed(std::u16string_view text, std::size_t pieceSize, KanaTextGenerator& sizes) {
  StreamingConverter streaming;
  return ConvertInPieces(streaming, text,
                         [&] { return pieceSize != 0 ? pieceSize : sizes.Below(40); });
}

// Fails the test with the shrunk input; returns whether the input passed.
bool ExpectSame(const std::string& what, std::u16string_view input, const Conversion& fast,
                const Conversion& reference) {
  const auto fails = [&](std::u16string_view text) { return fast(text) != reference(text); };
  if (!fails(input)) return true;
  const std::u16string minimal = ShrinkFailingInput(std::u16string(input), fails);
  ADD_FAILURE() << what << " differs from the reference (" << DifferentialSeedSetting()
                << ").\n  minimal input: " << ToUtf8(minimal) << "  [" << CodeUnits(minimal)
                << "]\n  fast:      " << ToUtf8(fast(minimal))
                << "\n  reference: " << ToUtf8(reference(minimal)) << "\n  original input: ["
                << CodeUnits(input.substr(0, 2000)) << (input.size() > 2000 ? " ..." : "") << "]";
  return false;
}

// Each stage is compared on the generated text itself and on what the
// reference pipeline hands it, so every stage also sees its usual input; the
// whole conversion, whole and streamed, on every block path.
TEST(Differential, ConvertAndEveryStageEqualTheReference) {
  KanaTextGenerator generator(DifferentialSeed());
  const EveryBlockPath paths;
  int failures = 0;
  for (std::size_t i = 0; i < kGeneratedInputs && failures < 5; ++i) {
    const std::u16string text = i % kLongTextEvery == 0 ? generator.LongText() : generator.Text();
    const std::u16string zenkanaka = reference::Zenkanaka(text);
    const std::u16string betsukana = reference::betsukana(zenkanaka);
    const std::u16string firstPass = reference::KanaToKan(betsukana);
    const std::u16string juui = reference::Juui(firstPass);
    const std::u16string converted = reference::KanaToKan(juui);
    bool same =
        Zenkanaka(text) == zenkanaka && yamikaze::betsukana(zenkanaka) == betsukana &&
        KanaToKan(betsukana) == firstPass && Juui(firstPass) == juui &&
        KanaToKan(juui) == converted && yamikaze::betsukana(text) == reference::betsukana(text) &&
        KanaToKan(text) == reference::KanaToKan(text) && Juui(text) == reference::Juui(text);
    for (const BlockPath path : paths.Paths()) {
      fast::UseBlockPath(path);
      same = same && Convert(text) == converted;
    }
    // Streamed on one path per input, in turn.
    const std::size_t pieceSize = generator.Below(9);  // 0: random sizes
    fast::UseBlockPath(paths.Paths()[i % paths.Paths().size()]);
    same = same && Streamed(text, pieceSize, generator) == converted;
    if (same) continue;
    ++failures;
    for (const BlockPath path : paths.Paths()) {
      fast::UseBlockPath(path);
      const std::string on = std::string(" on the ") + fast::NameOf(path) + " path";
      ExpectSame("Convert" + on, text, Convert, reference::Convert);
      KanaTextGenerator sizes(DifferentialSeed());
      ExpectSame(
          "streamed Convert" + on, text,
          [&](std::u16string_view t) { return Streamed(t, pieceSize != 0 ? pieceSize : 5, sizes); },
          reference::Convert);
    }
    ExpectSame("Zenkanaka", text, Zenkanaka, reference::Zenkanaka);
    ExpectSame("betsukana", text, yamikaze::betsukana, reference::betsukana);
    ExpectSame("betsukana after Zenkanaka", zenkanaka, yamikaze::betsukana, reference::betsukana);
    ExpectSame("KanaToKan", text, KanaToKan, reference::KanaToKan);
    ExpectSame("KanaToKan after betsukana", betsukana, KanaToKan, reference::KanaToKan);
    ExpectSame("KanaToKan after Juui", juui, KanaToKan, reference::KanaToKan);
    ExpectSame("Juui", text, Juui, reference::Juui);
    ExpectSame("Juui after KanaToKan", firstPass, Juui, reference::Juui);
  }
}

// Convert on every block path gives `expected`; the name of the first path
// that does not, or null.
const char* PathThatDiffers(std::u16string_view text, const std::u16string& expected) {
  const EveryBlockPath paths;
  for (const BlockPath path : paths.Paths()) {
    fast::UseBlockPath(path);
    if (Convert(text) != expected) return fast::NameOf(path);
  }
  return nullptr;
}

std::u16string Repeated(std::u16string_view piece, std::size_t times) {
  std::u16string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Long inputs where the reference's passes interact over a distance: marks
// that merge or not one after another, long runs of ー, one long kana run.
TEST(Differential, LongInputsEqualTheReference) {
  KanaTextGenerator generator(DifferentialSeed() + 1);
  const std::u16string cases[] = {
      u"カ" + std::u16string(3000, u'ﾞ'),
      std::u16string(3000, u'ﾟ') + u"ハ",
      std::u16string(5000, u'ー'),
      u"カ" + std::u16string(5001, u'ー'),
      u"ン" + std::u16string(5001, u'ー') + u"ア",
      // Runs that the stages make longer, converted where they stand in the
      // output: ヲ doubles in betsukana, デス grows to "death" in the dictionary.
      Repeated(u"ヲ", 8000),
      Repeated(u"デス", 5000),
      Repeated(u"でスをヲデｽﾃﾞｽｦー", 1500),
      // ウツ and ツウ overlap in turn: one cluster of readings as long as the
      // run, far wider than the dictionary pass resolves in one word, where
      // the earlier row, ウツ, must win wherever it stands.
      Repeated(u"ウツ", 100) + u"ウ",
      u"ツ" + Repeated(u"うつ", 100),
      generator.TextOfSize(20'000),
      generator.TextOfSize(20'000),
  };
  for (const std::u16string& text : cases) {
    EXPECT_EQ(PathThatDiffers(text, reference::Convert(text)), nullptr)
        << "input [" << CodeUnits(text.substr(0, 40)) << " ...]";
  }
  std::u16string katakana;  // one run of letters, no separator
  for (std::size_t i = 0; i < 20'000; ++i)
    katakana.push_back(static_cast<char16_t>(0x30A1 + generator.Below(90)));
  EXPECT_EQ(PathThatDiffers(katakana, reference::Convert(katakana)), nullptr);
  EXPECT_TRUE(KanaToKan(katakana) == reference::KanaToKan(katakana));
}

// A long text whose runs come back again and again, so that conversions are
// served from the run caches (a short text is converted without them).
TEST(Differential, RepeatedRunsFromTheCachesEqualTheReference) {
  KanaTextGenerator generator(DifferentialSeed() + 3);
  std::u16string texts;
  for (int i = 0; i < 300; ++i) texts += generator.Text() + u"。";
  for (const std::u16string& lead :
       {std::u16string(u"x"), std::u16string(u"ー")}) {  // both leading rules
    const std::u16string text = lead + texts + texts + texts;
    EXPECT_EQ(PathThatDiffers(text, reference::Convert(text)), nullptr)
        << "leading " << ToUtf8(lead);
  }
  // Thousands of runs that differ only in their last code units, so that many
  // share a cache slot with a run of the same beginning and length.
  std::u16string similar;
  for (int round = 0; round < 2; ++round) {
    for (char16_t x = u'ア'; x <= u'ヺ'; x += 3) {
      for (char16_t y = u'ぁ'; y <= u'ゖ'; ++y)
        similar += std::u16string(u"ヨロシク") + x + y + u"。ヨロシクヨロ" + y + u"、";
    }
  }
  EXPECT_EQ(PathThatDiffers(similar, reference::Convert(similar)), nullptr);
}

// Every unit of the kana block as a run of its own, under both leading
// rules: among a text's first runs, which are converted each time, and again
// after them, from the table of single units that a long text sets up.
TEST(Differential, SingleUnitRunsEqualTheReference) {
  std::u16string units;
  for (char16_t c = u'ぁ'; c <= u'ヿ'; ++c) (units += c) += u' ';
  for (char16_t c = u'｡'; c <= u'ﾟ'; ++c) (units += c) += u' ';
  for (const std::u16string_view lead : {u"x", u"ー"}) {  // both leading rules
    const std::u16string text = std::u16string(lead) + units + units;
    EXPECT_EQ(PathThatDiffers(text, reference::Convert(text)), nullptr)
        << "leading " << ToUtf8(lead);
  }
}

// Runs of every length from one unit to past the longest that the caches of
// short runs hold, each coming back, so that every length is converted once
// and then served from its cache. Their conversions range from shorter than
// the run to far longer (ヲ doubles, デス becomes "death", too long for a
// slot). The runs of a length share a few beginnings and differ in their
// last unit only, so that many of them share a cache slot with a run that
// differs from them in one unit: a slot that compared less than the whole
// run would give one run the other's conversion.
TEST(Differential, RunsOfEveryLengthFromTheCachesEqualTheReference) {
  constexpr std::u16string_view kPieces[] = {
      u"ヨロシク", u"ぼうそうぞく", u"ヲヲ", u"デス", u"キャッ", u"ンー", u"ｶﾞﾝﾊﾞﾚ", u"パーティー",
  };
  constexpr std::size_t kBeginnings = 12;
  constexpr char16_t kLastUnits = 0x56;  // ぁ to ゖ
  KanaTextGenerator generator(DifferentialSeed() + 4);
  for (std::size_t length = 1; length <= 20; ++length) {
    std::u16string runs;
    for (std::size_t b = 0; b < kBeginnings; ++b) {
      std::u16string beginning;
      while (beginning.size() < length) beginning += kPieces[generator.Below(std::size(kPieces))];
      beginning.resize(length - 1);
      for (char16_t last = 0; last < kLastUnits; ++last)
        runs += beginning + static_cast<char16_t>(u'ぁ' + last) + u"、";
    }
    const std::u16string lead = length % 2 == 0 ? u"x" : u"ー";  // both leading rules
    const std::u16string text = lead + runs + runs;
    EXPECT_EQ(PathThatDiffers(text, reference::Convert(text)), nullptr)
        << "runs of " << length << " units, leading " << ToUtf8(lead);
  }
}

// A kana run at every position of a text without kana, and text of every
// length after it: the walk copies kana-free text in whole vectors and looks
// at 16 code units at a time, so each offset meets a different edge of that.
TEST(Differential, KanaAtEveryOffsetEqualsTheReference) {
  const std::u16string filler =
      u"The quick 漢字、\U0001F600 brown fox 0123456789 日本語処理（括弧）";
  std::u16string kanaFree;
  while (kanaFree.size() < 300) kanaFree += filler;
  for (const std::u16string run : {u"ヨロシク", u"の", u"ｶﾞ", u"ーー", u"ヲ"}) {
    for (std::size_t before = 0; before <= 260; ++before) {
      for (const std::size_t after :
           {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{15},
            std::size_t{16}, std::size_t{17}, std::size_t{40}, std::size_t{70}}) {
        const std::u16string text = kanaFree.substr(0, before) + run + kanaFree.substr(0, after);
        ASSERT_EQ(PathThatDiffers(text, reference::Convert(text)), nullptr)
            << "run " << ToUtf8(run) << " after " << before << " units, then " << after;
      }
    }
  }
}

// Every short mix of marks and kana between a lone high and a lone low
// surrogate, where dropping the marks would join the two into one character:
// whole, in pieces, stage by stage and after each leading rule.
TEST(Differential, MarksBetweenLoneSurrogatesEqualTheReference) {
  constexpr std::u16string_view kUnits = u"ーｰ゛゜ﾞﾟカンx";
  std::vector<std::u16string> middles = {u""};
  for (std::size_t from = 0, length = 1; length <= 3; ++length) {
    const std::size_t to = middles.size();
    for (std::size_t m = from; m < to; ++m)
      for (const char16_t unit : kUnits) middles.push_back(middles[m] + unit);
    from = to;
  }
  for (const std::u16string lead : {u"", u"ー", u"x", u"\xD83D\xDE00"}) {
    for (const std::u16string& middle : middles) {
      const std::u16string text = lead + u"\xD8D8" + middle + u"\xDC9F";
      const std::u16string expected = reference::Convert(text);
      ASSERT_EQ(PathThatDiffers(text, expected), nullptr) << "[" << CodeUnits(text) << "]";
      for (const std::size_t pieceSize : {1, 2, 3})
        ASSERT_EQ(ConvertInPieces(text, pieceSize), expected)
            << "[" << CodeUnits(text) << "] in pieces of " << pieceSize;
      const std::u16string zenkanaka = reference::Zenkanaka(text);
      const std::u16string firstPass = reference::KanaToKan(reference::betsukana(zenkanaka));
      ASSERT_EQ(betsukana(zenkanaka), reference::betsukana(zenkanaka))
          << "[" << CodeUnits(text) << "]";
      ASSERT_EQ(betsukana(text), reference::betsukana(text)) << "[" << CodeUnits(text) << "]";
      ASSERT_EQ(Juui(firstPass), reference::Juui(firstPass)) << "[" << CodeUnits(text) << "]";
      ASSERT_EQ(Juui(text), reference::Juui(text)) << "[" << CodeUnits(text) << "]";
    }
  }
}

// Long texts that the walk takes a chunk of a few thousand units at a time
// once enough distinct runs have been converted. After a lead of distinct
// runs come generated texts, runs of every length to past a block, runs
// longer than a chunk, marks between lone surrogates and stretches without
// kana, so that the edges of the chunks fall everywhere, and runs and pieces
// seen for the first time meet the chunk's loop. Whole on every block path,
// and streamed in pieces longer than a chunk.
TEST(Differential, LongTextsByChunksEqualTheReference) {
  KanaTextGenerator generator(DifferentialSeed() + 5);
  std::u16string lead;
  for (char16_t a = u'ア'; a <= u'ヶ'; ++a) lead += std::u16string(u"ヨ") + a + u"。";
  const auto kanaRun = [&](std::size_t length) {
    std::u16string run;
    for (std::size_t i = 0; i < length; ++i) {
      constexpr std::u16string_view kUnits = u"ヨロシクのはをヲーｰ゛゜ﾞﾟｶﾞぱンッ";
      run.push_back(generator.Below(2) == 0 ? kUnits[generator.Below(kUnits.size())]
                                            : static_cast<char16_t>(0x30A1 + generator.Below(90)));
    }
    return run;
  };
  for (int round = 0; round < 16; ++round) {
    std::u16string text = std::u16string(round % 2 == 0 ? u"x" : u"ー") + lead;  // both rules
    while (text.size() < 14'000) {
      switch (generator.Below(6)) {
        case 0:
          text += generator.LongText();
          break;
        case 1:
          text += generator.TextOfSize(1 + generator.Below(300));
          break;
        case 2:
          text += u"\xD8D8" +
                  std::u16string(1 + generator.Below(3), u"ーｰ゛゜ﾞﾟ"[generator.Below(6)]) +
                  u"\xDC9F";
          break;
        case 3:
          text += kanaRun(1 + generator.Below(80));
          break;
        case 4:
          text += std::u16string(1 + generator.Below(100), u'x');
          break;
        default:
          text += generator.Below(4) == 0 ? kanaRun(2100 + generator.Below(1500)) : kanaRun(2);
          break;
      }
      text += u"、";
    }
    text.resize(text.size() - generator.Below(70));  // the end at any offset
    const std::u16string expected = reference::Convert(text);
    EXPECT_EQ(PathThatDiffers(text, expected), nullptr) << "round " << round;
    StreamingConverter streaming;
    EXPECT_EQ(ConvertInPieces(streaming, text, [&] { return 2000 + generator.Below(5000); }),
              expected)
        << "round " << round << ", streamed";
  }
}

// Pieces of every small size, and of random sizes, give the whole conversion.
TEST(Differential, StreamingEqualsWholeText) {
  KanaTextGenerator generator(DifferentialSeed() + 2);
  const EveryBlockPath paths;
  StreamingConverter streaming;  // reused across texts, as Finish allows
  for (std::size_t i = 0; i < kGeneratedInputs / 5; ++i) {
    fast::UseBlockPath(paths.Paths()[i % paths.Paths().size()]);
    const std::u16string text = generator.Text(24);
    const std::size_t fixedSize = 1 + i % 8;
    const std::u16string streamed = ConvertInPieces(
        streaming, text, [&] { return i % 16 < 8 ? fixedSize : generator.Below(12); });
    const std::u16string whole = Convert(text);
    if (streamed != whole) {
      ADD_FAILURE() << "streamed in pieces of " << fixedSize << " (or random) on the "
                    << fast::NameOf(fast::CurrentBlockPath()) << " path, "
                    << DifferentialSeedSetting() << ": [" << CodeUnits(text)
                    << "]\n  streamed: " << ToUtf8(streamed) << "\n  whole:    " << ToUtf8(whole);
      break;
    }
  }
}

}  // namespace
}  // namespace yamikaze
