// The engine's tables against transcriptions typed apart from them
// (tests/data/ateji_dictionary.txt and tests/data/kana_lists.txt): entry by
// entry, as data where the engine shows its tables, and through the stage that
// uses the entry and the whole conversion, fast and reference alike. The
// reference reads the engine's own tables, so a wrong entry there passes the
// differential tests unseen; here it fails.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ateji_dictionary.h"
#include "kana_lists.h"
#include "test_data_files.h"
#include "utf8_for_tests.h"
#include "yamikaze/block_path.h"
#include "yamikaze/engine.h"
#include "yamikaze/reference.h"

namespace yamikaze {
namespace {

using testing::FromUtf8;
using testing::ToUtf8;

struct TranscribedRow {
  std::u16string reading;
  std::u16string replacement;
  bool chosen;  // a personal name of the program's choosing
};

std::vector<TranscribedRow> ReadDictionary() {
  std::vector<TranscribedRow> rows;
  for (const std::vector<std::string>& fields : testing::ReadDataFile("ateji_dictionary.txt")) {
    EXPECT_TRUE(fields.size() == 3 || (fields.size() == 4 && fields[3] == "chosen"))
        << "row " << fields[0];
    EXPECT_EQ(fields[0], std::to_string(rows.size())) << "rows out of order";
    rows.push_back({FromUtf8(fields.at(1)), FromUtf8(fields.at(2)), fields.size() == 4});
  }
  return rows;
}

std::map<std::string, std::u16string> ReadKanaLists() {
  std::map<std::string, std::u16string> lists;
  for (const std::vector<std::string>& fields : testing::ReadDataFile("kana_lists.txt")) {
    EXPECT_EQ(fields.size(), 2u) << fields[0];
    lists[fields[0]] = FromUtf8(fields.at(1));
  }
  return lists;
}

const std::vector<TranscribedRow>& Dictionary() {
  static const std::vector<TranscribedRow> rows = ReadDictionary();
  return rows;
}

// One list of the transcription by its name; a missing name fails the test.
const std::u16string& List(const std::string& name) {
  static const std::map<std::string, std::u16string> lists = ReadKanaLists();
  static const std::u16string none;
  const auto found = lists.find(name);
  if (found == lists.end()) {
    ADD_FAILURE() << "kana_lists.txt has no list \"" << name << "\"";
    return none;
  }
  return found->second;
}

// Positions in the lists are code units: no list holds a surrogate.
std::u16string At(const std::u16string& list, std::size_t p) { return list.substr(p, 1); }

// The oracle of this file, built from the transcription alone: the replacing
// scan of the dictionary pass and of Juui, each pass over the whole text,
// leftmost first, never looking again at what it wrote.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view find,
                          std::u16string_view with) {
  std::u16string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(find, from)) != std::u16string_view::npos;
       from = at + find.size())
    out.append(text.substr(from, at - from)).append(with);
  return out.append(text.substr(from));
}

std::u16string TranscribedDictionaryPass(std::u16string text) {
  for (const TranscribedRow& row : Dictionary())
    text = ReplaceAll(text, row.reading, row.replacement);
  return text;
}

std::u16string TranscribedJuui(std::u16string text) {
  for (std::size_t p = 0; p < List("leftover").size(); ++p)
    text = ReplaceAll(text, At(List("leftover"), p), At(List("full-size"), p));
  return ReplaceAll(text, u"ー", u"");
}

// What the whole conversion makes of a text that betsukana would leave as it
// is: the first dictionary pass, Juui and the second pass.
std::u16string ConvertedFromBetsukanasForm(const std::u16string& text) {
  return TranscribedDictionaryPass(TranscribedJuui(TranscribedDictionaryPass(text)));
}

// betsukana on one full-width character: ヲ is written ウオ, the kana of the
// fold list fold, and a long-vowel mark that begins the text goes.
std::u16string BetsukanaOfOne(char16_t c) {
  if (c == u'ヲ') return u"ウオ";
  if (c == u'ー') return u"";
  const std::size_t p = List("fold-from").find(c);
  return p == std::u16string::npos ? std::u16string(1, c) : At(List("fold-to"), p);
}

// The whole conversion of one full-width character, alone.
std::u16string ConvertedAlone(char16_t c) { return ConvertedFromBetsukanasForm(BetsukanaOfOne(c)); }

// Convert gives `expected` on every block path, and so does the reference.
void ExpectConverts(const std::u16string& input, const std::u16string& expected,
                    const std::string& what) {
  for (const fast::BlockPath path : fast::AvailableBlockPaths()) {
    fast::UseBlockPath(path);
    EXPECT_EQ(ToUtf8(Convert(input)), ToUtf8(expected))
        << what << ": input " << ToUtf8(input) << ", " << fast::NameOf(path) << " path";
  }
  fast::UseBlockPath(fast::ProcessorBlockPath());
  EXPECT_EQ(ToUtf8(reference::Convert(input)), ToUtf8(expected))
      << what << ": input " << ToUtf8(input) << ", reference";
}

// A stage, fast and reference, gives `expected`.
void ExpectStage(std::u16string (*engine)(std::u16string_view),
                 std::u16string (*literal)(std::u16string_view), const char* stage,
                 const std::u16string& input, const std::u16string& expected) {
  EXPECT_EQ(ToUtf8(engine(input)), ToUtf8(expected)) << stage << ": input " << ToUtf8(input);
  EXPECT_EQ(ToUtf8(literal(input)), ToUtf8(expected))
      << "reference " << stage << ": input " << ToUtf8(input);
}

void ExpectZenkanaka(const std::u16string& input, const std::u16string& expected) {
  ExpectStage(Zenkanaka, reference::Zenkanaka, "Zenkanaka", input, expected);
}
void ExpectBetsukana(const std::u16string& input, const std::u16string& expected) {
  ExpectStage(betsukana, reference::betsukana, "betsukana", input, expected);
}
void ExpectKanaToKan(const std::u16string& input, const std::u16string& expected) {
  ExpectStage(KanaToKan, reference::KanaToKan, "KanaToKan", input, expected);
}
void ExpectJuui(const std::u16string& input, const std::u16string& expected) {
  ExpectStage(Juui, reference::Juui, "Juui", input, expected);
}

// The hiragana of a katakana text, as the hiragana list pairs them.
std::u16string Hiragana(const std::u16string& katakana) {
  std::u16string text;
  for (const char16_t c : katakana) {
    const std::size_t p = List("katakana").find(c);
    text += p == std::u16string::npos ? c : List("hiragana")[p];
  }
  return text;
}

bool IsKatakanaLetter(char16_t c) { return c >= 0x30A1 && c <= 0x30FA; }

TEST(TranscribedDictionary, EqualsTheEngineRowByRow) {
  ASSERT_EQ(Dictionary().size(), 289u);
  ASSERT_EQ(kAtejiDictionary.size(), Dictionary().size());
  for (std::size_t i = 0; i < Dictionary().size(); ++i) {
    EXPECT_EQ(ToUtf8(kAtejiDictionary[i].reading), ToUtf8(Dictionary()[i].reading)) << "row " << i;
    EXPECT_EQ(ToUtf8(kAtejiDictionary[i].replacement), ToUtf8(Dictionary()[i].replacement))
        << "row " << i;
  }
}

// Each reading alone is its row's replacement: no earlier row takes part of it.
TEST(TranscribedDictionary, EachReadingAloneGivesItsReplacement) {
  ASSERT_EQ(Dictionary().size(), 289u);
  for (std::size_t i = 0; i < Dictionary().size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const TranscribedRow& row = Dictionary()[i];
    ExpectKanaToKan(row.reading, row.replacement);
    ExpectKanaToKan(u"。" + row.reading + u"a" + row.reading,
                    u"。" + row.replacement + u"a" + row.replacement);
  }
}

// Through the whole conversion, in katakana and in hiragana. The stages
// before the dictionary change nothing in a reading but the kana betsukana
// folds: the ポ of マッポ is ホ by then, and マッホ has no row of its own.
TEST(TranscribedDictionary, EachReadingConvertsThroughThePipeline) {
  ASSERT_EQ(Dictionary().size(), 289u);
  for (std::size_t i = 0; i < Dictionary().size(); ++i) {
    const TranscribedRow& row = Dictionary()[i];
    std::u16string folded;
    for (const char16_t c : row.reading) {
      ASSERT_TRUE(IsKatakanaLetter(c)) << "row " << i;
      folded += BetsukanaOfOne(c);
    }
    const std::u16string expected =
        folded == row.reading ? row.replacement : ConvertedFromBetsukanasForm(folded);
    const std::string what = "row " + std::to_string(i);
    ExpectConverts(row.reading, expected, what);
    ExpectConverts(Hiragana(row.reading), expected, what + " in hiragana");
  }
  ExpectConverts(u"マッポ", u"魔痛寶", "the one reading that holds ポ");
}

TEST(TranscribedKanaLists, EqualTheEngines) {
  const std::pair<const char*, std::u16string_view> lists[] = {
      {"half-width", kHalfWidthList},
      {"full-width", kFullWidthList},
      {"hiragana", kHiraganaList},
      {"katakana", kKatakanaList},
      {"voiced base", kMarkTable[0].baseList},
      {"voiced marked", kMarkTable[0].markedList},
      {"semi-voiced base", kMarkTable[1].baseList},
      {"semi-voiced marked", kMarkTable[1].markedList},
      {"fold-from", kFoldFromList},
      {"fold-to", kFoldToList},
      {"long vowel ア", kLongVowelTable[0].pairList},
      {"long vowel イ", kLongVowelTable[1].pairList},
      {"long vowel ウ", kLongVowelTable[2].pairList},
      {"leftover", kLeftoverList},
      {"full-size", kFullSizeList},
  };
  for (const auto& [name, engines] : lists) {
    const std::u16string& transcribed = List(name);
    ASSERT_EQ(engines.size(), transcribed.size()) << name;
    for (std::size_t p = 0; p < transcribed.size(); ++p)
      EXPECT_EQ(ToUtf8(engines.substr(p, 1)), ToUtf8(At(transcribed, p)))
          << name << ", position " << p + 1;
  }
  EXPECT_EQ(kMarkTable[0].halfWidthMark, u'ﾞ');
  EXPECT_EQ(kMarkTable[0].fullWidthMark, u'゛');
  EXPECT_EQ(kMarkTable[1].halfWidthMark, u'ﾟ');
  EXPECT_EQ(kMarkTable[1].fullWidthMark, u'゜');
  EXPECT_EQ(kLongVowelTable[0].vowel, u'ア');
  EXPECT_EQ(kLongVowelTable[1].vowel, u'イ');
  EXPECT_EQ(kLongVowelTable[2].vowel, u'ウ');
}

// Each pair of lists whose first becomes its second in one stage.
TEST(TranscribedKanaLists, EveryListHasItsPartner) {
  for (const auto& [from, to] : {std::pair{"half-width", "full-width"},
                                 {"hiragana", "katakana"},
                                 {"voiced base", "voiced marked"},
                                 {"semi-voiced base", "semi-voiced marked"},
                                 {"fold-from", "fold-to"},
                                 {"leftover", "full-size"}}) {
    EXPECT_FALSE(List(from).empty()) << from;
    EXPECT_EQ(List(from).size(), List(to).size()) << from << " and " << to;
  }
}

TEST(TranscribedKanaLists, HalfWidthCharactersBecomeFullWidth) {
  const std::u16string& half = List("half-width");
  ASSERT_EQ(half.size(), List("full-width").size());
  for (std::size_t p = 0; p < half.size(); ++p) {
    const std::u16string full = At(List("full-width"), p);
    ExpectZenkanaka(At(half, p), full);
    ExpectConverts(At(half, p), ConvertedAlone(full[0]), "half-width " + ToUtf8(At(half, p)));
  }
}

TEST(TranscribedKanaLists, HiraganaBecomeKatakana) {
  const std::u16string& hiragana = List("hiragana");
  ASSERT_EQ(hiragana.size(), List("katakana").size());
  for (std::size_t p = 0; p < hiragana.size(); ++p) {
    const std::u16string katakana = At(List("katakana"), p);
    ExpectZenkanaka(At(hiragana, p), katakana);
    ExpectConverts(At(hiragana, p), ConvertedAlone(katakana[0]),
                   "hiragana " + ToUtf8(At(hiragana, p)));
  }
}

// A half-width mark merges into each kana of its base list, full-width or
// half-width, and into no other katakana letter: there it turns full-width.
TEST(TranscribedKanaLists, HalfWidthMarksMergeWithTheirBaseKana) {
  const struct {
    const char* list;
    char16_t halfWidth;
    char16_t fullWidth;
  } marks[] = {{"voiced", u'ﾞ', u'゛'}, {"semi-voiced", u'ﾟ', u'゜'}};
  for (const auto& mark : marks) {
    const std::u16string& base = List(std::string(mark.list) + " base");
    const std::u16string& marked = List(std::string(mark.list) + " marked");
    ASSERT_EQ(base.size(), marked.size());
    for (std::size_t k = 0; k < base.size(); ++k) {
      const std::size_t p = List("full-width").find(base[k]);
      ASSERT_NE(p, std::u16string::npos) << ToUtf8(At(base, k)) << " has a half-width form";
      const std::u16string halfWidthKana = At(List("half-width"), p);
      ExpectZenkanaka(At(base, k) + mark.halfWidth, At(marked, k));
      ExpectZenkanaka(halfWidthKana + mark.halfWidth, At(marked, k));
      ExpectConverts(halfWidthKana + mark.halfWidth, ConvertedAlone(marked[k]),
                     ToUtf8(halfWidthKana + mark.halfWidth));
    }
    for (char16_t c = 0x30A1; c <= 0x30FA; ++c) {
      if (base.find(c) != std::u16string::npos) continue;
      ExpectZenkanaka(std::u16string{c, mark.halfWidth}, std::u16string{c, mark.fullWidth});
    }
  }
}

TEST(TranscribedKanaLists, FoldedKanaBecomeKanaWithRows) {
  const std::u16string& from = List("fold-from");
  ASSERT_EQ(from.size(), List("fold-to").size());
  for (std::size_t p = 0; p < from.size(); ++p) {
    const std::u16string to = At(List("fold-to"), p);
    ExpectBetsukana(At(from, p), to);
    ExpectConverts(At(from, p), ConvertedFromBetsukanasForm(to), "folded " + ToUtf8(At(from, p)));
  }
}

// Each kana of the long-vowel table has the mark after it written as its
// row's vowel; a katakana letter in no row keeps the mark.
TEST(TranscribedKanaLists, LongVowelsAreWrittenAsTheVowelOfTheirRow) {
  std::u16string inRows;
  for (const std::u16string vowel : {u"ア", u"イ", u"ウ"}) {
    const std::u16string& pairs = List("long vowel " + ToUtf8(vowel));
    ASSERT_FALSE(pairs.empty());
    ASSERT_EQ(pairs.size() % 2, 0u) << ToUtf8(vowel);
    for (std::size_t p = 0; p < pairs.size(); p += 2) {
      const std::u16string kana = At(pairs, p);
      ASSERT_EQ(pairs[p + 1], u'ー') << "entry " << p / 2 + 1 << " of " << ToUtf8(vowel);
      inRows += kana;
      ExpectBetsukana(kana + u"ー", kana + vowel);
      ExpectBetsukana(u"x" + kana + u"ー", u"x" + kana + vowel);
      ExpectConverts(kana + u"ー", ConvertedFromBetsukanasForm(kana + vowel),
                     ToUtf8(kana) + " and a long vowel");
    }
  }
  for (char16_t c = 0x30A1; c <= 0x30FA; ++c) {
    const bool handledBefore =
        c == u'ヲ' || c == u'ン' || List("fold-from").find(c) != std::u16string::npos;
    if (handledBefore || inRows.find(c) != std::u16string::npos) continue;
    ExpectBetsukana(std::u16string{c, u'ー'}, std::u16string{c, u'ー'});
  }
}

// Each small kana, and ン, that the first pass leaves becomes its full-size
// kana in Juui, and the second pass gives that kana's row.
TEST(TranscribedKanaLists, LeftoverKanaBecomeFullSize) {
  const std::u16string& leftover = List("leftover");
  ASSERT_EQ(leftover.size(), List("full-size").size());
  for (std::size_t p = 0; p < leftover.size(); ++p) {
    const std::u16string small = At(leftover, p), full = At(List("full-size"), p);
    ExpectJuui(small, full);
    ExpectKanaToKan(small, small);  // it has no row of its own
    ExpectConverts(small, TranscribedDictionaryPass(full), "leftover " + ToUtf8(small));
    ExpectConverts(Hiragana(small), TranscribedDictionaryPass(full),
                   "leftover " + ToUtf8(Hiragana(small)));
  }
}

}  // namespace
}  // namespace yamikaze
