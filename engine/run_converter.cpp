#include "run_converter.h"

#include <algorithm>

#include "ateji_dictionary.h"
#include "kana_lists.h"
#include "kana_normalisation.h"

namespace yamikaze::fast {
// Each unit of the kana block converted on its own, under one leading rule.
RunConverter::SingleUnits RunConverter::BuildSingleUnits(bool dropLongVowels) {
  SingleUnits built;
  RunConverter converter;
  converter.dropLongVowels_ = dropLongVowels;
  std::u16string scratch;
  OutputBuffer out(scratch);
  built.allHeld = true;
  for (std::size_t index = 0; index < kKanaBlockUnits; ++index) {
    const char16_t kana = safe_cuts::UnitAt(index);
    const std::u16string_view converted =
        converter.ConvertUncached(std::u16string_view(&kana, 1), out);
    SingleUnit& single = built.table[index];
    single.length = converted.size();
    if (single.length <= kSingleUnitsHeld) converted.copy(single.units.data(), single.length);
    // They are at most two kanji, but a longer one only turns the table off.
    built.allHeld &= single.length <= kSingleUnitsHeld;
  }
  return built;
}

// Each rule's table on its own: a text needs one of them.
const RunConverter::SingleUnits& RunConverter::SingleUnitsFor(bool dropLongVowels) {
  if (dropLongVowels) {
    static const SingleUnits dropping = BuildSingleUnits(true);
    return dropping;
  }
  static const SingleUnits keeping = BuildSingleUnits(false);
  return keeping;
}

// Before the tables are built: every single unit is converted each time.
const RunConverter::SingleUnitTable& RunConverter::NoneHeld() {
  static constexpr SingleUnitTable kNoneHeld = [] {
    SingleUnitTable table{};
    for (SingleUnit& single : table) single.length = kSingleUnitsHeld + 1;
    return table;
  }();
  return kNoneHeld;
}

void RunConverter::UseSingleUnits() {
  const SingleUnits& singles = SingleUnitsFor(dropLongVowels_);
  singles_ = &singles.table;
  singlesHeld_ = singles.allHeld;
}

// One more run converted; the one that ends the short start sets up the table.
void RunConverter::CountRun() {
  if (++runsConverted_ == kRunsBeforeCaching) UseSingleUnits();
}

// The tables are built by a converter of their own, which never asks for them.
RunConverter::RunConverter() : singles_(&NoneHeld()) {}

// Zenkanaka's result leads with ー exactly where that of the run up to its
// first unit other than a voiced or semi-voiced mark does: a mark merges into
// the unit before it, and never into ー nor into anything that becomes ー.
bool RunConverter::DropsLongVowels(std::u16string_view firstRun) {
  const std::size_t firstOther = firstRun.find_first_not_of(u"ﾞﾟ゛゜");
  std::u16string lead;
  Zenkanaka(firstRun.substr(
                0, firstOther == std::u16string_view::npos ? firstRun.size() : firstOther + 1),
            lead);
  return LeadsWithLongVowel(lead);
}

void RunConverter::SetDropLongVowels(bool drop) {
  if (drop != dropLongVowels_) {
    shortRuns_ = ShortRunCache();
    middleRuns_ = MiddleRunCache();
    longerRuns_ = RunCache();
  }
  dropLongVowels_ = drop;
  if (runsConverted_ >= kRunsBeforeCaching) UseSingleUnits();
}

// A short run not in its cache, or (`keptLonger`) marked there as kept by
// the cache of longer runs, since its conversion is too long.
template <typename Cache>
void RunConverter::ConvertCacheMiss(Cache& cache, std::u16string_view run,
                                    const typename Cache::Key& key, bool keptLonger,
                                    OutputBuffer& out) {
  const std::uint64_t hash = keptLonger ? RunCache::Hash(run) : 0;
  if (keptLonger) {
    if (const auto cached = longerRuns_.Find(run, hash)) {
      out.Append(cached->data(), cached->size());
      return;
    }
  }
  const std::size_t start = out.Written();
  if (runsConverted_ < kRunsBeforeCaching || !ConvertPieces(run, out))
    out.Advance(ConvertUncached(run, out).size());
  const std::u16string_view converted = out.Since(start);
  CountRun();
  if (runsConverted_ > kRunsBeforeCaching) {
    cache.Store(key, converted);
    // Rare: most short runs convert to as many kanji as they have kana.
    if (converted.size() > Cache::kMaxConvertedLength)
      longerRuns_.Store(run, keptLonger ? hash : RunCache::Hash(run), converted);
  }
}

template void RunConverter::ConvertCacheMiss(ShortRunCache&, std::u16string_view,
                                             const ShortRunCache::Key&, bool, OutputBuffer&);
template void RunConverter::ConvertCacheMiss(MiddleRunCache&, std::u16string_view,
                                             const MiddleRunCache::Key&, bool, OutputBuffer&);

// Runs longer than the short-run caches hold, and single units whose
// conversion is too long for their table.
void RunConverter::ConvertOther(std::u16string_view run, OutputBuffer& out) {
  if (run.size() == 1 || runsConverted_ < kRunsBeforeCaching) {
    CountRun();
    out.Advance(ConvertUncached(run, out).size());
    return;
  }
  if (run.size() > RunCache::kMaxRunLength) {
    if (!ConvertPieces(run, out)) out.Advance(ConvertUncached(run, out).size());
    return;
  }
  const std::uint64_t hash = RunCache::Hash(run);
  if (const auto cached = longerRuns_.Find(run, hash)) {
    out.Append(cached->data(), cached->size());
    return;
  }
  const std::size_t start = out.Written();
  if (!ConvertPieces(run, out)) out.Advance(ConvertUncached(run, out).size());
  longerRuns_.Store(run, hash, out.Since(start));
}

// Appends the conversion of `run` piece by piece, cut where it is safe, each
// piece from the caches or converted and kept there; false, with nothing
// written, where the run has no safe cut. A piece that would grow longer
// than kLongestPiece is not looked for further: the rest of the run is one
// piece, so that a long run without a safe cut is not scanned twice.
bool RunConverter::ConvertPieces(std::u16string_view run, OutputBuffer& out) {
  constexpr std::size_t kLongestPiece = 64;
  std::size_t from = 0;
  while (from < run.size()) {
    const std::size_t last = std::min(run.size(), from + kLongestPiece);
    std::size_t cut = from + 1;
    while (cut < last && !IsSafeCut(run[cut - 1], run[cut])) ++cut;
    if (cut == last) cut = run.size();
    if (from == 0 && cut == run.size()) return false;
    ConvertPiece(run.data() + from, cut - from, false, out);
    from = cut;
  }
  return true;
}

namespace {

// Where the first unit of `text` that Juui changes stands: ン, a small kana
// of its list or the long-vowel mark; text.size() if there is none.
constexpr auto kJuuiChanges = [] {
  std::array<bool, 0x60> changes{};
  for (char16_t c : kLeftoverList) changes[c - 0x30A0] = true;
  changes[kLongVowel - 0x30A0] = true;
  return changes;
}();
std::size_t FirstUnitJuuiChanges(std::u16string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t offset = static_cast<char16_t>(text[at] - 0x30A0);
    if (offset < kJuuiChanges.size() && kJuuiChanges[offset]) return at;
  }
  return text.size();
}

}  // namespace

// Writes the conversion of `run` at out.Room(), without taking it into the
// output, and returns it there. Each stage writes over the one before, from
// the start of the room: where a stage may make the text grow, the text is
// first moved as far in as it may grow, so that no unit is overwritten before
// it is read. Most runs hold no half-width mark and go through Zenkanaka and
// betsukana in one pass; a short run is written by it straight to where the
// dictionary may need it, as far in as the dictionary and betsukana may make
// it grow, so that most runs are never moved.
std::u16string_view RunConverter::ConvertUncached(std::u16string_view run, OutputBuffer& out) {
  constexpr std::size_t kFoldedAheadUpTo = 32;
  // Betsukana at most doubles a text (every unit ヲ); the dictionary then
  // adds at most kMostGrowthPerUnit units for each unit.
  const std::size_t foldedBound = run.size() <= kFoldedAheadUpTo ? 2 * run.size() : 0;
  const std::size_t ahead = AtejiMatcher::kMostGrowthPerUnit * foldedBound;
  const std::size_t folded =
      foldedBound != 0 ? foldedBound : run.size() + ZenkanakaBetsukanaGrowth(run);
  char16_t* room = out.Room(ahead + folded);
  std::size_t length = ZenkanakaBetsukana(run, dropLongVowels_, room + ahead);
  std::size_t at = ahead;  // where the text is in the room
  if (length == kHalfWidthMarkMet) {
    // A half-width mark: Zenkanaka looks at the unit before each one.
    length = Zenkanaka(run, room + ahead);
    const std::size_t growth = BetsukanaGrowth({room + at, length});
    if (at < growth) {
      room = out.Room(growth + length);
      std::memmove(room + growth, room + at, length * sizeof(char16_t));
      at = growth;
    }
    length = Betsukana({room + at, length}, dropLongVowels_, room);
    at = 0;
  }
  length = ApplyDictionary(at, length, true, out);
  room = out.Room(length);
  // Most runs are all kanji after the first dictionary pass. Before the
  // first unit that Juui changes, Juui and the second pass leave the text as
  // it is: the first pass left no letter with a row of its own, and the
  // letters it left that Juui keeps are in no reading, so every reading the
  // second pass finds is made of kana that Juui wrote.
  const std::size_t kept = FirstUnitJuuiChanges({room, length});
  if (kept != length) {
    length = kept + Juui({room + kept, length - kept}, room + kept);
    length = kept + ApplyDictionary(kept, length - kept, false, out, kept);
  }
  return {out.Room(length), length};
}

// The first dictionary pass leaves no letter that has a single-kana row, and
// Juui makes only full-size letters: none of them starts a reading that
// makes the text grow, so the second pass writes no more than it reads.
constexpr bool SecondPassCannotGrow() {
  for (const AtejiRow& row : kAtejiDictionary) {
    if (row.replacement.size() <= row.reading.size()) continue;
    const char16_t first = row.reading[0];
    if (kFullSizeList.find(first) != std::u16string_view::npos) return false;
    bool hasSingleRow = false;
    for (const AtejiRow& single : kAtejiDictionary)
      hasSingleRow |= single.reading == std::u16string_view(&first, 1);
    if (!hasSingleRow) return false;
  }
  return true;
}
static_assert(SecondPassCannotGrow());

// The dictionary over the `length` units at `at` in out.Room(), written from
// `to` in the room, at or before `at`; returns how many units it wrote. Without
// `mayGrow`, the text is known to come out no longer than it goes in.
std::size_t RunConverter::ApplyDictionary(std::size_t at, std::size_t length, bool mayGrow,
                                          OutputBuffer& out, std::size_t to) {
  const std::size_t growth =
      mayGrow ? AtejiMatcher::GrowthBound({out.Room(at + length) + at, length}) : 0;
  char16_t* const room = out.Room(std::max(at, to + growth) + length);
  if (at < to + growth) {
    std::memmove(room + to + growth, room + at, length * sizeof(char16_t));
    at = to + growth;
  }
  return matcher_.Apply({room + at, length}, room + to);
}

}  // namespace yamikaze::fast
