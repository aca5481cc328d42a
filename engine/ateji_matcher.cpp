#include "ateji_matcher.h"

#include <algorithm>
#include <array>
#include <bit>

#include "ateji_dictionary.h"
#include "count_units.h"

namespace yamikaze::fast {
namespace {

// Readings are made of full-width katakana letters U+30A1..U+30FA.
constexpr char16_t kFirstLetter = 0x30A1;
constexpr std::size_t kLetters = 0x30FA - 0x30A1 + 1;

constexpr std::size_t LetterIndex(char16_t c) { return static_cast<char16_t>(c - kFirstLetter); }
constexpr bool IsLetter(char16_t c) { return LetterIndex(c) < kLetters; }

// What the dictionary holds for readings that start with a given kana pair.
struct PairEntry {
  std::int16_t pairRow = -1;      // the row whose reading is exactly the pair
  std::uint16_t longerBegin = 0;  // rows of three or more kana with this prefix,
  std::uint16_t longerEnd = 0;    // as a range of `longerRows`, in row order
};

// How many different kana pairs the readings of two or more kana start with.
// One pass with a table of pairs seen: clang's constant evaluator gives up on
// comparing every row with every earlier one.
constexpr std::size_t CountStartingPairs() {
  std::array<bool, kLetters * kLetters> seen{};
  std::size_t count = 0;
  for (const AtejiRow& row : kAtejiDictionary) {
    if (row.reading.size() < 2) continue;
    bool& pair = seen[LetterIndex(row.reading[0]) * kLetters + LetterIndex(row.reading[1])];
    count += pair ? 0 : 1;
    pair = true;
  }
  return count;
}
// Every single-kana row is replaced by one code unit, so the kana that no
// longer reading takes are replaced unit for unit.
constexpr bool SinglesAreOneUnit() {
  for (const AtejiRow& row : kAtejiDictionary)
    if (row.reading.size() == 1 && row.replacement.size() != 1) return false;
  return true;
}
static_assert(SinglesAreOneUnit());

// The letters that start a reading whose replacement is longer than itself,
// each with the most units such a reading adds: only a few rows grow the text
// (デス, replaced by "death").
struct Growth {
  char16_t letter;
  std::size_t units;
};
constexpr std::size_t CountGrowingLetters() {
  std::array<bool, kLetters> growing{};
  for (const AtejiRow& row : kAtejiDictionary)
    if (row.replacement.size() > row.reading.size()) growing[LetterIndex(row.reading[0])] = true;
  std::size_t count = 0;
  for (bool g : growing) count += g ? 1 : 0;
  return count;
}
constexpr auto kGrowingLetters = [] {
  std::array<Growth, CountGrowingLetters()> letters{};
  std::size_t count = 0;
  for (const AtejiRow& row : kAtejiDictionary) {
    if (row.replacement.size() <= row.reading.size()) continue;
    std::size_t at = 0;
    while (at < count && letters[at].letter != row.reading[0]) ++at;
    if (at == count) letters[count++] = {row.reading[0], 0};
    letters[at].units = std::max(letters[at].units, row.replacement.size() - row.reading.size());
  }
  return letters;
}();
constexpr std::size_t kMostGrowth = [] {
  std::size_t most = 0;
  for (const Growth& letter : kGrowingLetters) most = std::max(most, letter.units);
  return most;
}();
static_assert(kMostGrowth <= AtejiMatcher::kMostGrowthPerUnit);

// The most readings that can start at one position: those that share its
// first two letters.
constexpr std::size_t kMostStartingTogether = [] {
  std::array<std::uint8_t, kLetters * kLetters> starting{};
  std::size_t most = 0;
  for (const AtejiRow& row : kAtejiDictionary) {
    if (row.reading.size() < 2) continue;
    std::uint8_t& count =
        starting[LetterIndex(row.reading[0]) * kLetters + LetterIndex(row.reading[1])];
    most = std::max<std::size_t>(most, ++count);
  }
  return most;
}();

// Slot 0 means no reading starts so; the pair table is read at every
// position, so its slots are bytes, to keep it small in the cache.
constexpr std::size_t kPairSlots = CountStartingPairs() + 1;
static_assert(kPairSlots <= 256);

// How many rows have a reading of three or more kana, and how many code units
// all readings and replacements have together.
constexpr std::size_t kLongerRows = [] {
  std::size_t count = 0;
  for (const AtejiRow& row : kAtejiDictionary) count += row.reading.size() > 2 ? 1 : 0;
  return count;
}();
constexpr std::size_t kTextUnits = [] {
  std::size_t units = 0;
  for (const AtejiRow& row : kAtejiDictionary) units += row.reading.size() + row.replacement.size();
  return units;
}();
static_assert(kTextUnits <= UINT16_MAX);
static_assert([] {
  for (const AtejiRow& row : kAtejiDictionary)
    if (row.reading.size() > UINT8_MAX || row.replacement.size() > UINT8_MAX) return false;
  return true;
}());

// Where a row's reading and replacement stand in `DictionaryIndex::units`.
struct RowText {
  std::uint16_t readingAt = 0;
  std::uint16_t replacementAt = 0;
  std::uint8_t readingLength = 0;
  std::uint8_t replacementLength = 0;
};

// Lookup tables derived from the dictionary at compile time, with no
// pointers in them: nothing is built or relocated when the program starts,
// and only the pages a text reads are loaded.
struct DictionaryIndex {
  std::array<char16_t, kLetters>
      singleUnit{};  // the single-kana row's replacement, or the letter itself
  std::array<std::uint8_t, kLetters * kLetters> pairSlot{};  // 0: no reading starts so
  std::array<PairEntry, kPairSlots> pairs{};
  std::array<std::uint16_t, kLongerRows> longerRows{};  // grouped by pair, each in row order
  std::array<RowText, kAtejiDictionary.size()> rows{};
  std::array<char16_t, kTextUnits> units{};  // every row's reading, then its replacement

  constexpr std::u16string_view Reading(std::uint16_t row) const {
    return {units.data() + rows[row].readingAt, rows[row].readingLength};
  }
  constexpr std::u16string_view Replacement(std::uint16_t row) const {
    return {units.data() + rows[row].replacementAt, rows[row].replacementLength};
  }
};

constexpr std::size_t PairOf(std::u16string_view reading) {
  return LetterIndex(reading[0]) * kLetters + LetterIndex(reading[1]);
}

constexpr void CopyTexts(DictionaryIndex& index) {
  std::size_t at = 0;
  const auto copy = [&](std::u16string_view part, std::uint16_t& from, std::uint8_t& length) {
    from = static_cast<std::uint16_t>(at);
    length = static_cast<std::uint8_t>(part.size());
    for (char16_t c : part) index.units[at++] = c;
  };
  for (std::size_t row = 0; row < kAtejiDictionary.size(); ++row) {
    RowText& text = index.rows[row];
    copy(kAtejiDictionary[row].reading, text.readingAt, text.readingLength);
    copy(kAtejiDictionary[row].replacement, text.replacementAt, text.replacementLength);
  }
}

// Slots in order of the first row whose pair they hold; the longer rows of
// each slot in row order, placed by a count per slot.
constexpr void IndexPairs(DictionaryIndex& index) {
  std::size_t pairCount = 1;
  std::array<std::uint16_t, kPairSlots + 1> longerFrom{};
  for (std::uint16_t row = 0; row < kAtejiDictionary.size(); ++row) {
    const std::u16string_view reading = kAtejiDictionary[row].reading;
    if (reading.size() < 2) continue;
    std::uint8_t& slot = index.pairSlot[PairOf(reading)];
    if (slot == 0) slot = static_cast<std::uint8_t>(pairCount++);
    if (reading.size() == 2) index.pairs[slot].pairRow = static_cast<std::int16_t>(row);
    if (reading.size() > 2) ++longerFrom[slot + 1];
  }
  for (std::size_t slot = 1; slot <= kPairSlots; ++slot) longerFrom[slot] += longerFrom[slot - 1];
  for (std::size_t slot = 0; slot < kPairSlots; ++slot)
    index.pairs[slot].longerBegin = index.pairs[slot].longerEnd = longerFrom[slot];
  for (std::uint16_t row = 0; row < kAtejiDictionary.size(); ++row) {
    const std::u16string_view reading = kAtejiDictionary[row].reading;
    if (reading.size() < 3) continue;
    index.longerRows[index.pairs[index.pairSlot[PairOf(reading)]].longerEnd++] = row;
  }
}

constexpr DictionaryIndex kIndex = [] {
  DictionaryIndex index;
  for (std::size_t letter = 0; letter < kLetters; ++letter)
    index.singleUnit[letter] = static_cast<char16_t>(kFirstLetter + letter);
  for (const AtejiRow& row : kAtejiDictionary)
    if (row.reading.size() == 1) index.singleUnit[LetterIndex(row.reading[0])] = row.replacement[0];
  CopyTexts(index);
  IndexPairs(index);
  return index;
}();

// Writes the replacement of `row` at `write`; returns where it ends.
inline char16_t* WriteReplacement(std::uint16_t row, char16_t* write) {
  for (char16_t c : kIndex.Replacement(row)) *write++ = c;  // a few units: no call to memmove
  return write;
}

// Writes text[from, to) with each letter replaced by its single-kana row,
// at `write`; returns where it ends. Without a branch on the unit: in the
// second pass kanji and kana come in no order that a processor could
// foresee. A unit that is no letter is looked up as the first letter, and
// the lookup not taken.
inline char16_t* WriteSingles(const char16_t* text, std::size_t from, std::size_t to,
                              char16_t* write) {
  for (std::size_t at = from; at < to; ++at) {
    const char16_t c = text[at];
    const std::size_t letter = LetterIndex(c);
    const bool isLetter = letter < kLetters;
    const char16_t single = kIndex.singleUnit[letter & (std::size_t{0} - std::size_t{isLetter})];
    *write++ = isLetter ? single : c;
  }
  return write;
}

// Whether `reading`, whose first two letters stand at `at`, stands there
// whole. Readings are a few units: compared here rather than by memcmp.
bool ContinuesWith(std::u16string_view text, std::size_t at, std::u16string_view reading) {
  if (reading.size() > text.size() - at) return false;
  for (std::size_t i = 2; i < reading.size(); ++i)
    if (text[at + i] != reading[i]) return false;
  return true;
}

}  // namespace

// Clusters are a few occurrences: an insertion sort, stable and without the
// buffer that std::stable_sort allocates.
void AtejiMatcher::SortByRowKeepingOrder(Occurrence* occurrences, std::size_t count) {
  for (std::size_t i = 1; i < count; ++i) {
    const Occurrence moving = occurrences[i];
    std::size_t to = i;
    for (; to > 0 && occurrences[to - 1].row > moving.row; --to)
      occurrences[to] = occurrences[to - 1];
    occurrences[to] = moving;
  }
}

// A cluster of at most 64 positions, as most are: the positions taken are
// the bits of one word, and the occurrences taken are found again in order
// of their start from the bits where they start, without a sort. Writes
// text[clusterStart, clusterEnd) resolved at `write`; returns where it ends.
inline char16_t* AtejiMatcher::WriteNarrowCluster(const char16_t* text, Occurrence* cluster,
                                                  std::size_t count, std::size_t clusterStart,
                                                  std::size_t clusterEnd, char16_t* write) {
  SortByRowKeepingOrder(cluster, count);
  std::uint64_t used = 0;
  std::uint64_t takenStarts = 0;
  std::uint16_t rowAt[64];  // the row taken at each start in `takenStarts`
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t offset = cluster[i].start - clusterStart;
    const std::uint64_t positions = ((std::uint64_t{1} << cluster[i].length) - 1) << offset;
    if ((used & positions) != 0) continue;
    used |= positions;
    takenStarts |= std::uint64_t{1} << offset;
    rowAt[offset] = cluster[i].row;
  }
  std::size_t at = clusterStart;
  for (; takenStarts != 0; takenStarts &= takenStarts - 1) {
    const auto offset = static_cast<std::size_t>(std::countr_zero(takenStarts));
    const std::uint16_t row = rowAt[offset];
    write = WriteSingles(text, at, clusterStart + offset, write);
    write = WriteReplacement(row, write);
    at = clusterStart + offset + kIndex.Reading(row).size();
  }
  return WriteSingles(text, at, clusterEnd, write);
}

std::size_t AtejiMatcher::GrowthBound(std::u16string_view text) {
  // A short text: no reading adds more than kMostGrowthPerUnit units per unit.
  constexpr std::size_t kCountAbove = 32;
  if (text.size() <= kCountAbove) return kMostGrowthPerUnit * text.size();
  std::size_t growth = 0;
  for (const Growth& letter : kGrowingLetters)
    growth += letter.units * CountOf(text, letter.letter);
  return growth;
}

void AtejiMatcher::Apply(std::u16string_view text, std::u16string& out) {
  const std::size_t outStart = out.size();
  out.resize(outStart + text.size() + GrowthBound(text));
  out.resize(outStart + Apply(text, out.data() + outStart));
}

inline void AtejiMatcher::AddOccurrence(std::size_t start, std::uint16_t row,
                                        std::uint16_t length) {
  if (cluster_.empty()) clusterStart_ = start;
  cluster_.push_back({start, row, length});
  clusterEnd_ = std::max<std::size_t>(clusterEnd_, start + length);
}

std::size_t AtejiMatcher::Apply(std::u16string_view text, char16_t* out) {
  if (text.size() <= kShortText) return ApplyToShortText(text, out);
  const char16_t* const units = text.data();
  cluster_.clear();
  clusterEnd_ = 0;
  written_ = 0;
  const std::size_t size = text.size();
  write_ = out;
  for (std::size_t at = 0; at + 1 < size; ++at) {
    const char16_t second = units[at + 1];
    if (!IsLetter(second)) {
      ++at;  // no reading starts at `at` nor at the unit after it
      continue;
    }
    const char16_t first = units[at];
    if (!IsLetter(first)) continue;
    const std::uint8_t slot = kIndex.pairSlot[LetterIndex(first) * kLetters + LetterIndex(second)];
    if (slot == 0) continue;
    // A reading that starts past the open cluster closes it: the cluster is
    // resolved only when the next one begins, or at the end.
    if (at >= clusterEnd_ && !cluster_.empty()) ResolveCluster(text);
    const PairEntry& entry = kIndex.pairs[slot];
    if (entry.pairRow >= 0) AddOccurrence(at, static_cast<std::uint16_t>(entry.pairRow), 2);
    for (std::uint16_t k = entry.longerBegin; k < entry.longerEnd; ++k) {
      const std::uint16_t row = kIndex.longerRows[k];
      const std::u16string_view reading = kIndex.Reading(row);
      if (ContinuesWith(text, at, reading))
        AddOccurrence(at, row, static_cast<std::uint16_t>(reading.size()));
    }
  }
  if (!cluster_.empty()) ResolveCluster(text);
  AppendSingles(text, written_, size);
  return static_cast<std::size_t>(write_ - out);
}

// Apply for a text of at most kShortText units, most kana runs: the same
// scan with everything it keeps in local variables and arrays of a fixed
// size, and every cluster narrow enough for one word of positions.
std::size_t AtejiMatcher::ApplyToShortText(std::u16string_view text, char16_t* out) {
  static_assert(kShortText <= 64);
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
  Occurrence cluster[kShortText * kMostStartingTogether];
  std::size_t count = 0;
  std::size_t clusterStart = 0;
  std::size_t clusterEnd = 0;
  std::size_t written = 0;  // positions before this are in `out`
  char16_t* write = out;
  const auto resolve = [&] {
    write = WriteSingles(units, written, clusterStart, write);
    if (count == 1) {  // most clusters: one reading, taken
      write = WriteReplacement(cluster[0].row, write);
    } else {
      write = WriteNarrowCluster(units, cluster, count, clusterStart, clusterEnd, write);
    }
    written = clusterEnd;
    count = 0;
    clusterEnd = 0;
  };
  const auto add = [&](std::size_t start, std::uint16_t row, std::size_t length) {
    if (count == 0) clusterStart = start;
    cluster[count++] = {start, row, static_cast<std::uint16_t>(length)};
    clusterEnd = std::max(clusterEnd, start + length);
  };
  for (std::size_t at = 0; at + 1 < size; ++at) {
    const char16_t second = units[at + 1];
    if (!IsLetter(second)) {
      ++at;  // no reading starts at `at` nor at the unit after it
      continue;
    }
    const char16_t first = units[at];
    if (!IsLetter(first)) continue;
    const std::uint8_t slot = kIndex.pairSlot[LetterIndex(first) * kLetters + LetterIndex(second)];
    if (slot == 0) continue;
    if (at >= clusterEnd && count != 0) resolve();
    const PairEntry& entry = kIndex.pairs[slot];
    if (entry.pairRow >= 0) add(at, static_cast<std::uint16_t>(entry.pairRow), 2);
    for (std::uint16_t k = entry.longerBegin; k < entry.longerEnd; ++k) {
      const std::uint16_t row = kIndex.longerRows[k];
      const std::u16string_view reading = kIndex.Reading(row);
      if (ContinuesWith(text, at, reading)) add(at, row, reading.size());
    }
  }
  if (count != 0) resolve();
  return static_cast<std::size_t>(WriteSingles(units, written, size, write) - out);
}

void AtejiMatcher::ResolveCluster(std::u16string_view text) {
  if (cluster_.size() == 1) {  // most clusters: one reading, taken
    const Occurrence occurrence = cluster_.front();
    AppendSingles(text, written_, occurrence.start);
    AppendReplacement(occurrence.row);
    written_ = clusterEnd_;
    cluster_.clear();
    clusterEnd_ = 0;
    return;
  }
  if (clusterEnd_ - clusterStart_ <= 64) {
    AppendSingles(text, written_, clusterStart_);
    write_ = WriteNarrowCluster(text.data(), cluster_.data(), cluster_.size(), clusterStart_,
                                clusterEnd_, write_);
    written_ = clusterEnd_;
    cluster_.clear();
    clusterEnd_ = 0;
    return;
  }
  taken_.clear();
  {
    // Row by row, leftmost first; an occurrence is taken when none of its
    // positions went to an earlier row or to an earlier occurrence of its own.
    SortByRowKeepingOrder(cluster_.data(), cluster_.size());
    used_.assign(clusterEnd_ - clusterStart_, false);
    for (const Occurrence& occurrence : cluster_) {
      const auto first =
          used_.begin() + static_cast<std::ptrdiff_t>(occurrence.start - clusterStart_);
      const auto last = first + occurrence.length;
      if (std::find(first, last, true) != last) continue;
      std::fill(first, last, true);
      taken_.push_back(occurrence);
    }
    std::sort(taken_.begin(), taken_.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
  }
  AppendSingles(text, written_, clusterStart_);
  std::size_t at = clusterStart_;
  for (const Occurrence& occurrence : taken_) {
    AppendSingles(text, at, occurrence.start);
    AppendReplacement(occurrence.row);
    at = occurrence.start + occurrence.length;
  }
  AppendSingles(text, at, clusterEnd_);
  written_ = clusterEnd_;
  cluster_.clear();
  clusterEnd_ = 0;
}

inline void AtejiMatcher::AppendReplacement(std::uint16_t row) {
  write_ = WriteReplacement(row, write_);
}

void AtejiMatcher::AppendSingles(std::u16string_view text, std::size_t from, std::size_t to) {
  write_ = WriteSingles(text.data(), from, to, write_);
}

}  // namespace yamikaze::fast
