#include "kana_normalisation.h"

#include <algorithm>
#include <array>

#include "count_units.h"
#include "kana_lists.h"
#include "lone_surrogates.h"

namespace yamikaze::fast {
namespace {

constexpr char16_t kHalfWidthFirst = 0xFF61;  // ｡, first of the half-width list
constexpr char16_t kHiraganaFirst = 0x3040;   // lookup tables over U+3040..U+309F
constexpr char16_t kKatakanaFirst = 0x30A0;   // lookup tables over U+30A0..U+30FF
constexpr std::size_t kBlockSize = 0x60;

using BlockMap = std::array<char16_t, kBlockSize>;  // 0 where a code unit has no entry

// Reads a pair of lists into a map over one 0x60-unit block.
constexpr BlockMap MapOfLists(std::u16string_view from, std::u16string_view to,
                              char16_t blockFirst) {
  BlockMap map{};
  for (std::size_t p = 0; p < from.size(); ++p) {
    const char16_t c = from[p];
    if (c >= blockFirst && c < blockFirst + kBlockSize) map[c - blockFirst] = to[p];
  }
  return map;
}

constexpr BlockMap VowelMap() {
  BlockMap map{};
  for (const LongVowelRow& row : kLongVowelTable)
    for (std::size_t e = 0; e < row.pairList.size(); e += 2)
      map[row.pairList[e] - kKatakanaFirst] = row.vowel;
  return map;
}

// Half-width list to full-width list, indexed from ｡.
constexpr auto kFullWidthOf = [] {
  std::array<char16_t, 0xFF9E - kHalfWidthFirst> map{};
  for (std::size_t p = 0; p < kHalfWidthList.size(); ++p)
    map[kHalfWidthList[p] - kHalfWidthFirst] = kFullWidthList[p];
  return map;
}();
constexpr BlockMap kKatakanaOf = MapOfLists(kHiraganaList, kKatakanaList, kHiraganaFirst);
constexpr BlockMap kVoicedOf =
    MapOfLists(kMarkTable[0].baseList, kMarkTable[0].markedList, kKatakanaFirst);
constexpr BlockMap kSemiVoicedOf =
    MapOfLists(kMarkTable[1].baseList, kMarkTable[1].markedList, kKatakanaFirst);
constexpr BlockMap kFoldedOf = MapOfLists(kFoldFromList, kFoldToList, kKatakanaFirst);
constexpr BlockMap kVowelAfter = VowelMap();
constexpr BlockMap kFullSizeOf = MapOfLists(kLeftoverList, kFullSizeList, kKatakanaFirst);

// Zenkanaka for every code unit but the half-width marks, as one table over
// U+3040..U+30FF and U+FF60..U+FF9F with a last entry for all else: what the
// unit becomes (0: itself) and whether a half-width mark may merge into it.
struct ZenkanakaEntry {
  char16_t to;
  bool mayMerge;
};
constexpr std::size_t kZenkanakaOther = 0x100;
constexpr std::size_t ZenkanakaIndex(char16_t c) {
  const char16_t inKana = static_cast<char16_t>(c - 0x3040);
  const char16_t inHalfWidth = static_cast<char16_t>(c - 0xFF60);
  return inKana < 0xC0        ? inKana
         : inHalfWidth < 0x40 ? 0xC0 + std::size_t{inHalfWidth}
                              : kZenkanakaOther;
}
constexpr auto kZenkanakaOf = [] {
  std::array<ZenkanakaEntry, kZenkanakaOther + 1> table;
  table.fill(ZenkanakaEntry{0, true});
  for (std::size_t p = 0; p < kFullWidthOf.size(); ++p)
    table[ZenkanakaIndex(static_cast<char16_t>(kHalfWidthFirst + p))].to = kFullWidthOf[p];
  for (std::size_t p = 0; p < kBlockSize; ++p) {
    if (kKatakanaOf[p] != 0)
      table[ZenkanakaIndex(static_cast<char16_t>(kHiraganaFirst + p))] = {kKatakanaOf[p], false};
  }
  return table;
}();

// Per code unit of U+3080..U+30FF, what betsukana writes for it on its own:
// the unit it folds to, or itself; 0 for ヲ, the full-width marks and ー, which
// depend on the units around them.
constexpr auto kBetsukanaPlainOf = [] {
  std::array<char16_t, 0x80> plain{};
  for (std::size_t p = 0; p < plain.size(); ++p) {
    const char16_t c = static_cast<char16_t>(0x3080 + p);
    const char16_t folded = c >= kKatakanaFirst ? kFoldedOf[c - kKatakanaFirst] : char16_t{0};
    plain[p] = folded != 0 ? folded : c;
  }
  for (char16_t c : {u'ヲ', kFullVoiced, kFullSemiVoiced, kLongVowel}) plain[c - 0x3080] = 0;
  return plain;
}();
constexpr char16_t BetsukanaPlain(char16_t c) {
  const char16_t offset = static_cast<char16_t>(c - 0x3080);
  return offset < kBetsukanaPlainOf.size() ? kBetsukanaPlainOf[offset] : c;
}

// Over the same index as kZenkanakaOf: what Zenkanaka makes of a code unit
// on its own, 0 for the half-width marks, which depend on the unit before.
constexpr auto kPlainFoldOf = [] {
  std::array<char16_t, kZenkanakaOther + 1> table{};
  for (std::size_t index = 0; index < kZenkanakaOther; ++index) {
    const char16_t c =
        static_cast<char16_t>(index < 0xC0 ? 0x3040 + index : 0xFF60 + (index - 0xC0));
    if (c == kHalfVoiced || c == kHalfSemiVoiced) continue;
    table[index] = kZenkanakaOf[index].to != 0 ? kZenkanakaOf[index].to : c;
  }
  return table;
}();

// Over the same index: BetsukanaPlain of what Zenkanaka makes of a code
// unit, 0 where betsukana must look closer or for a half-width mark.
constexpr auto kPlainFoldThenBetsukanaOf = [] {
  std::array<char16_t, kZenkanakaOther + 1> table{};
  for (std::size_t index = 0; index < kZenkanakaOther; ++index)
    table[index] = kPlainFoldOf[index] != 0 ? BetsukanaPlain(kPlainFoldOf[index]) : char16_t{0};
  return table;
}();

// The entry of `map` for `c`, or 0 when `c` lies outside the map's block.
constexpr char16_t Lookup(const BlockMap& map, char16_t blockFirst, char16_t c) {
  const char16_t offset = static_cast<char16_t>(c - blockFirst);
  return offset < kBlockSize ? map[offset] : char16_t{0};
}

// The marked kana that `kana` and a half-width mark merge into, or 0.
char16_t MergedWithMark(char16_t mark, char16_t kana) {
  return Lookup(mark == kHalfVoiced ? kVoicedOf : kSemiVoicedOf, kKatakanaFirst, kana);
}

// Collects betsukana's runs of long-vowel marks and writes each out once it
// ends: halved (rounded up), its first mark turned into the vowel of the kana
// before it where that kana has one.
class LongVowelWriter {
 public:
  LongVowelWriter(bool dropLongVowels, char16_t* out)
      : drop_(dropLongVowels), first_(out), end_(out) {}

  void Put(char16_t c) {
    if (c == kLongVowel) {
      ++run_;
      return;
    }
    if (run_ != 0) Flush(c);
    *end_++ = c;
  }

  // `next` is the unit after the run of marks, 0 at the end of the text.
  void Flush(char16_t next = 0) {
    std::size_t marks = drop_ ? 0 : (run_ + 1) / 2;
    if (marks == 0 && end_ != first_ && WouldJoin(end_[-1], next)) marks = 1;
    const char16_t vowel = end_ != first_ ? Lookup(kVowelAfter, kKatakanaFirst, end_[-1]) : 0;
    if (marks > 0 && vowel != 0) {
      *end_++ = vowel;
      --marks;
    }
    end_ = std::fill_n(end_, marks, kLongVowel);
    run_ = 0;
  }

  // Whether no long-vowel mark waits to be written; then units other than ー
  // may be written straight at Cursor(), and the cursor moved past them.
  bool Idle() const { return run_ == 0; }
  // Whether the last unit written is a high surrogate, with no mark waiting.
  bool AfterHighSurrogate() const { return Idle() && end_ != first_ && IsHighSurrogate(end_[-1]); }
  char16_t* Cursor() const { return end_; }
  void MoveTo(char16_t* cursor) { end_ = cursor; }

  std::size_t Written() const { return static_cast<std::size_t>(end_ - first_); }

 private:
  bool drop_;
  char16_t* first_;
  char16_t* end_;
  std::size_t run_ = 0;
};

}  // namespace

std::size_t Zenkanaka(std::u16string_view source, char16_t* out) {
  char16_t* const first = out;
  char16_t* end = first;
  // A half-width mark merges only into a katakana that stood as such before
  // hiragana were converted, since the mark loop runs before that.
  bool lastMayMerge = false;
  for (char16_t c : source) {
    if (c == kHalfVoiced || c == kHalfSemiVoiced) {
      const char16_t merged = lastMayMerge && end != first ? MergedWithMark(c, end[-1]) : 0;
      if (merged != 0) {
        end[-1] = merged;
      } else {
        *end++ = c == kHalfVoiced ? kFullVoiced : kFullSemiVoiced;
      }
      lastMayMerge = true;
      continue;
    }
    const ZenkanakaEntry& entry = kZenkanakaOf[ZenkanakaIndex(c)];
    *end++ = entry.to != 0 ? entry.to : c;
    lastMayMerge = entry.mayMerge;
  }
  return static_cast<std::size_t>(end - first);
}

bool LeadsWithLongVowel(std::u16string_view source) {
  for (char16_t c : source) {
    if (c != kFullVoiced && c != kFullSemiVoiced) return c == kLongVowel;
  }
  return false;
}

namespace {

// At a full-width mark `mark` after a high surrogate, with `next` after it:
// where the marks from there are followed by a low surrogate, betsukana's
// passes over ゛ and then ゜ keep one of them, the last, and the position
// after them is returned; otherwise `next`, and the marks are dropped.
template <typename ImageOf, typename Writer>
const char16_t* KeepMarkBeforeLowSurrogate(char16_t mark, const char16_t* next, const char16_t* end,
                                           ImageOf imageOf, Writer& writer) {
  bool allVoiced = mark == kFullVoiced;
  const char16_t* after = next;
  for (; after != end; ++after) {
    const char16_t c = imageOf(*after);
    if (c != kFullVoiced && c != kFullSemiVoiced) break;
    allVoiced = allVoiced && c == kFullVoiced;
  }
  if (after == end || !IsLowSurrogate(imageOf(*after))) return next;
  writer.Put(allVoiced ? kFullVoiced : kFullSemiVoiced);
  return after;
}

// Betsukana over imageOf(c) for each code unit c of `source`; plainOf(c) is
// BetsukanaPlain(imageOf(c)), in one lookup where it can be. With
// `kStopsAtZero`, where imageOf gives 0 it stops and returns kHalfWidthMarkMet;
// without, 0 is a code unit like any other (a text may hold U+0000).
template <bool kStopsAtZero, typename ImageOf, typename PlainOf>
std::size_t BetsukanaOver(std::u16string_view source, bool dropLongVowels, char16_t* out,
                          ImageOf imageOf, PlainOf plainOf) {
  LongVowelWriter writer(dropLongVowels, out);
  char16_t previous = 0;  // the code unit before, once folded and with the marks gone
  auto put = [&](char16_t c) {
    // ンー becomes ンン, judged on the text before that rule ran.
    writer.Put(c == kLongVowel && previous == u'ン' ? u'ン' : c);
    previous = c;
  };
  const char16_t* next = source.data();
  const char16_t* const end = next + source.size();
  while (next != end) {
    if (writer.Idle()) {
      // Most units: folded or kept, nothing pending, in one tight loop.
      char16_t* write = writer.Cursor();
      char16_t plain;
      while (next != end && (plain = plainOf(*next)) != 0) {
        *write++ = plain;
        ++next;
      }
      if (write != writer.Cursor()) previous = write[-1];
      writer.MoveTo(write);
      if (next == end) break;
    }
    const char16_t c = imageOf(*next++);
    if (kStopsAtZero && c == 0) return kHalfWidthMarkMet;
    if (c == u'ヲ') {
      put(u'ウ');
      put(u'オ');
    } else if (c == kFullVoiced || c == kFullSemiVoiced) {
      if (writer.AfterHighSurrogate())
        next = KeepMarkBeforeLowSurrogate(c, next, end, imageOf, writer);
      continue;
    } else {
      const char16_t folded = Lookup(kFoldedOf, kKatakanaFirst, c);
      put(folded != 0 ? folded : c);
    }
  }
  if (!writer.Idle()) writer.Flush();
  return writer.Written();
}

}  // namespace

std::size_t Betsukana(std::u16string_view source, bool dropLongVowels, char16_t* out) {
  return BetsukanaOver<false>(
      source, dropLongVowels, out, [](char16_t c) { return c; }, BetsukanaPlain);
}

std::size_t ZenkanakaBetsukana(std::u16string_view source, bool dropLongVowels, char16_t* out) {
  // A U+0000 stops it too, as a half-width mark does: the caller then takes
  // the stages one by one, which is slower but the same.
  return BetsukanaOver<true>(
      source, dropLongVowels, out,
      [](char16_t c) {
        const std::size_t index = ZenkanakaIndex(c);
        return index == kZenkanakaOther ? c : kPlainFoldOf[index];
      },
      [](char16_t c) {
        const std::size_t index = ZenkanakaIndex(c);
        return index == kZenkanakaOther ? BetsukanaPlain(c) : kPlainFoldThenBetsukanaOf[index];
      });
}

std::size_t ZenkanakaBetsukanaGrowth(std::u16string_view source) {
  return CountOf(source, u'ヲ') + CountOf(source, u'を') + CountOf(source, u'ｦ');
}

std::size_t BetsukanaGrowth(std::u16string_view source) { return CountOf(source, u'ヲ'); }

std::size_t Juui(std::u16string_view source, char16_t* out) {
  static_assert(kFullSizeOf[0] == 0);  // ゠, the first unit of the block, has no entry
  char16_t* const first = out;
  char16_t* end = first;
  // Without a branch on the unit but for ー, which is rare here: after the
  // first dictionary pass, kanji and the kana it left come in no order that a
  // processor could foresee. A unit outside the block is looked up as the
  // block's first, which has no entry.
  for (std::size_t at = 0; at < source.size(); ++at) {
    const char16_t c = source[at];
    const std::size_t offset = static_cast<char16_t>(c - kKatakanaFirst);
    const std::size_t inBlock = std::size_t{0} - std::size_t{offset < kBlockSize};
    const char16_t fullSize = kFullSizeOf[offset & inBlock];
    *end = fullSize != 0 ? fullSize : c;
    if (c == kLongVowel &&
        !(end != first && at + 1 < source.size() && WouldJoin(end[-1], source[at + 1])))
      continue;
    ++end;
  }
  return static_cast<std::size_t>(end - first);
}

}  // namespace yamikaze::fast
