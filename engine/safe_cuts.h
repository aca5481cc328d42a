// Where a kana run may be cut into pieces that convert on their own. Prose
// has thousands of distinct runs but far fewer distinct pieces, most of them
// one kana: a run seen for the first time is put together from its pieces,
// which the caches already hold, instead of going through every stage.
//
// A cut between two code units is safe where no stage sees across it: neither
// unit is a mark that merges into, is written from or is dropped beside its
// neighbour (ー ｰ ゛ ゜ ﾞ ﾟ), and no dictionary reading holds the letters that
// the two become next to each other, in either pass: the letter before as
// Zenkanaka and betsukana make it (ヲ ends in オ), the letter after as they
// make it or as a half-width mark after it merges into it, and in the second
// pass both as Juui makes them. The table is worked out at compilation from
// the stages' own lists and the dictionary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ateji_dictionary.h"
#include "kana_lists.h"

namespace yamikaze::fast {
namespace safe_cuts {

inline constexpr std::size_t kHiraganaKatakanaUnits = 0x30FF - 0x3041 + 1;
inline constexpr std::size_t kUnits = kHiraganaKatakanaUnits + (0xFF9F - 0xFF61 + 1);

// The index of a kana-block code unit, 0 to kUnits - 1, and back.
constexpr std::size_t IndexOf(char16_t unit) {
  return unit <= 0x30FF ? unit - 0x3041u : kHiraganaKatakanaUnits + (unit - 0xFF61u);
}
constexpr char16_t UnitAt(std::size_t index) {
  return static_cast<char16_t>(
      index < kHiraganaKatakanaUnits ? 0x3041 + index : 0xFF61 + (index - kHiraganaKatakanaUnits));
}

constexpr bool IsMark(char16_t c) {
  return c == kLongVowel || c == u'ｰ' || c == kFullVoiced || c == kFullSemiVoiced ||
         c == kHalfVoiced || c == kHalfSemiVoiced;
}

// The unit at the same place of `to` as `c` in `from`, or `c`.
constexpr char16_t Mapped(char16_t c, std::u16string_view from, std::u16string_view to) {
  const std::size_t at = from.find(c);
  return at == std::u16string_view::npos ? c : to[at];
}

// What Zenkanaka makes of a unit that is no half-width mark, on its own.
constexpr char16_t Zenkanaka(char16_t c) {
  return Mapped(Mapped(c, kHalfWidthList, kFullWidthList), kHiraganaList, kKatakanaList);
}
constexpr char16_t Folded(char16_t c) { return Mapped(c, kFoldFromList, kFoldToList); }
constexpr char16_t FullSize(char16_t c) { return Mapped(c, kLeftoverList, kFullSizeList); }

// The last letter that betsukana writes for the unit.
constexpr char16_t LastLetter(char16_t c) {
  const char16_t z = Zenkanaka(c);
  return z == u'ヲ' ? u'オ' : Folded(z);
}

// The first letters that betsukana may write for the unit: from it alone, or
// with a half-width mark merged into it. Returns how many.
constexpr std::size_t FirstLetters(char16_t c, std::array<char16_t, 3>& letters) {
  const char16_t z = Zenkanaka(c);
  std::size_t count = 0;
  letters[count++] = z;
  for (const MarkRow& row : kMarkTable) {
    const std::size_t at = row.baseList.find(z);
    if (at != std::u16string_view::npos) letters[count++] = row.markedList[at];
  }
  for (std::size_t i = 0; i < count; ++i)
    letters[i] = letters[i] == u'ヲ' ? u'ウ' : Folded(letters[i]);
  return count;
}

// Per unit, what the stages make of it at a cut: its letters in the first
// dictionary pass and as Juui leaves them for the second; no letters for a mark.
struct LettersAtCut {
  bool mark = false;
  char16_t last = 0;
  char16_t lastFullSize = 0;
  std::array<char16_t, 3> firsts{};
  std::array<char16_t, 3> firstsFullSize{};
  std::size_t firstCount = 0;
};
inline constexpr auto kLettersAtCut = [] {
  std::array<LettersAtCut, kUnits> letters{};
  for (std::size_t index = 0; index < kUnits; ++index) {
    const char16_t c = UnitAt(index);
    LettersAtCut& at = letters[index];
    at.mark = IsMark(c);
    at.last = LastLetter(c);
    at.lastFullSize = FullSize(at.last);
    at.firstCount = FirstLetters(c, at.firsts);
    for (std::size_t f = 0; f < at.firstCount; ++f) at.firstsFullSize[f] = FullSize(at.firsts[f]);
  }
  return letters;
}();

// A set of kana-block units, bit IndexOf(c) for c.
using UnitSet = std::array<std::uint64_t, 4>;
static_assert(kUnits <= 64 * 4);

// Per letter U+30A0 + x, the units whose first letters may follow it in a
// reading: in the first pass as betsukana writes them, in the second as Juui
// does. Worked out from the pairs of letters that the readings hold.
struct Followers {
  std::array<UnitSet, 0x60> firstPass{}, secondPass{};
};
inline constexpr auto kFollowers = [] {
  // Per letter, the units that may begin with it, in either pass.
  std::array<UnitSet, 0x60> beginningWith{}, beginningWithFullSize{};
  for (std::size_t b = 0; b < kUnits; ++b) {
    const LettersAtCut& unit = kLettersAtCut[b];
    for (std::size_t f = 0; f < unit.firstCount; ++f) {
      const std::size_t first = static_cast<char16_t>(unit.firsts[f] - 0x30A0);
      const std::size_t firstFullSize = static_cast<char16_t>(unit.firstsFullSize[f] - 0x30A0);
      if (first < 0x60) beginningWith[first][b / 64] |= std::uint64_t{1} << (b % 64);
      if (firstFullSize < 0x60)
        beginningWithFullSize[firstFullSize][b / 64] |= std::uint64_t{1} << (b % 64);
    }
  }
  Followers followers;
  for (const AtejiRow& row : kAtejiDictionary) {
    for (std::size_t i = 0; i + 1 < row.reading.size(); ++i) {
      const std::size_t x = row.reading[i] - 0x30A0u, y = row.reading[i + 1] - 0x30A0u;
      for (std::size_t w = 0; w < 4; ++w) {
        followers.firstPass[x][w] |= beginningWith[y][w];
        followers.secondPass[x][w] |= beginningWithFullSize[y][w];
      }
    }
  }
  return followers;
}();

// The units after which a cut must not come, whatever comes before.
inline constexpr auto kMarks = [] {
  UnitSet marks{};
  for (std::size_t b = 0; b < kUnits; ++b)
    if (kLettersAtCut[b].mark) marks[b / 64] |= std::uint64_t{1} << (b % 64);
  return marks;
}();

// The units that `letter` may be followed by in a reading (none if it is no letter).
constexpr UnitSet FollowersOf(const std::array<UnitSet, 0x60>& of, char16_t letter) {
  const std::size_t x = static_cast<char16_t>(letter - 0x30A0);
  return x < 0x60 ? of[x] : UnitSet{};
}

// Row IndexOf(before), four words: bit IndexOf(after) set where the cut
// between them is safe.
inline constexpr auto kTable = [] {
  std::array<UnitSet, kUnits> table{};
  for (std::size_t a = 0; a < kUnits; ++a) {
    const LettersAtCut& before = kLettersAtCut[a];
    if (before.mark) continue;
    const UnitSet first = FollowersOf(kFollowers.firstPass, before.last);
    const UnitSet second = FollowersOf(kFollowers.secondPass, before.lastFullSize);
    for (std::size_t w = 0; w < 4; ++w) table[a][w] = ~(kMarks[w] | first[w] | second[w]);
  }
  return table;
}();

}  // namespace safe_cuts

// Whether a run may be cut between kana-block units, given by their indices
// (safe_cuts::IndexOf) or as they are.
inline bool IsSafeCutAt(std::size_t before, std::size_t after) {
  return (safe_cuts::kTable[before][after / 64] >> (after % 64) & 1) != 0;
}
inline bool IsSafeCut(char16_t before, char16_t after) {
  return IsSafeCutAt(safe_cuts::IndexOf(before), safe_cuts::IndexOf(after));
}

}  // namespace yamikaze::fast
