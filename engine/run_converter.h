// Converts one kana run at a time through the whole pipeline, with the
// decision of the leading long-vowel rule fixed for the text the runs come
// from. Keeps its caches of runs between calls; a run seen for the first time
// goes through the stages in the output itself, each stage over the last, so
// that a run of any length needs no memory beyond its input and its output.
// The paths of most runs (one code unit, or a short run seen before) are
// inline here.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ateji_matcher.h"
#include "output_buffer.h"
#include "run_cache.h"
#include "safe_cuts.h"
#include "short_run_cache.h"

namespace yamikaze::fast {

class RunConverter {
 public:
  RunConverter();

  // Whether a text that begins with `firstRun` loses all its long-vowel marks.
  bool DropsLongVowels(std::u16string_view firstRun);

  // Fixes the leading long-vowel rule for every run converted from now on.
  void SetDropLongVowels(bool drop);

  // Appends the conversion of the `length` code units at `run`, a maximal run
  // of kana-block code units, of which `readable` code units can be read.
  // Once a text has shown that it is long, a run goes piece by piece, cut
  // where it is safe: prose has a few hundred distinct pieces, most of them
  // one kana, where it has thousands of distinct runs, so that what the
  // pieces are looked up in stays in the processor's nearest caches.
  [[gnu::always_inline]] void Convert(const char16_t* run, std::size_t length, std::size_t readable,
                                      OutputBuffer& out) {
    if (length == 1 || runsConverted_ < kRunsBeforeCaching || !singlesHeld_) {
      ConvertPiece(run, length, readable >= kReadAhead, out);
      return;
    }
    // Bit i: a cut before unit i, among the first 64 units (the rest is one
    // piece). Meanwhile each unit's own conversion is written, which is the
    // run's where it may be cut everywhere, the commonest case.
    const std::size_t scanned = length < 64 ? length : 64;
    const SingleUnitTable& singles = *singles_;
    char16_t* write = out.Room(scanned * kSingleUnitsHeld);
    char16_t* const first = write;
    std::uint64_t cuts = 0;
    std::size_t before = KanaBlockIndex(run[0]);
    std::memcpy(write, singles[before].units.data(), sizeof(SingleUnit::units));
    write += singles[before].length;
    for (std::size_t at = 1; at < scanned; ++at) {
      const std::size_t index = KanaBlockIndex(run[at]);
      cuts |= std::uint64_t{IsSafeCutAt(before, index)} << at;
      std::memcpy(write, singles[index].units.data(), sizeof(SingleUnit::units));
      write += singles[index].length;
      before = index;
    }
    if (length < 64 && cuts == ((std::uint64_t{1} << length) - 2)) {
      out.Advance(static_cast<std::size_t>(write - first));
      return;
    }
    std::size_t from = 0;
    for (; cuts != 0; cuts &= cuts - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(cuts));
      ConvertPiece(run + from, at - from, readable - from >= kReadAhead, out);
      from = at;
    }
    ConvertPiece(run + from, length - from, readable - from >= kReadAhead, out);
  }

  static constexpr std::size_t kReadAhead = MiddleRunCache::kMaxRunLength;

  // Whether runs are now put together from known pieces, so that ConvertKnown may be called.
  bool ConvertsFromKnownPieces() const {
    return runsConverted_ >= kRunsBeforeCaching && singlesHeld_;
  }

  // The most code units that ConvertKnown writes for each unit of a run,
  // and how many past the end of what it writes it may store.
  static constexpr std::size_t kMostUnitsPerUnit = 4;
  static constexpr std::size_t kMostWrittenPast = MiddleRunCache::kMaxRunLength;

  // Where ConvertsFromKnownPieces(): writes the conversion of the `length`
  // code units at `run` (kReadAhead of them readable) at `write`, and returns
  // its end, if every piece of the run is known: a single unit, or a piece
  // that the caches hold. Otherwise returns null, and what it wrote is no
  // part of the text. Changes nothing, so that the caller may keep its
  // cursor in a register.
  [[gnu::always_inline]] char16_t* ConvertKnown(const char16_t* run, std::size_t length,
                                                char16_t* write) const {
    const SingleUnitTable& singles = *singles_;
    std::size_t before = KanaBlockIndex(run[0]);
    std::memcpy(write, singles[before].units.data(), sizeof(SingleUnit::units));
    if (length == 1) return write + singles[before].length;
    if (length > kLongestKnownRun) return nullptr;
    char16_t* const first = write;
    // Where each unit's own conversion starts, from `first`.
    std::array<std::uint16_t, kLongestKnownRun + 1> starts;
    starts[0] = 0;
    write += singles[before].length;
    std::uint64_t cuts = 0;
    for (std::size_t at = 1; at < length; ++at) {
      const std::size_t index = KanaBlockIndex(run[at]);
      cuts |= std::uint64_t{IsSafeCutAt(before, index)} << at;
      starts[at] = static_cast<std::uint16_t>(write - first);
      std::memcpy(write, singles[index].units.data(), sizeof(SingleUnit::units));
      write += singles[index].length;
      before = index;
    }
    const std::uint64_t end = std::uint64_t{1} << length;
    if (cuts == end - 2) return write;  // cut everywhere: one piece a unit
    starts[length] = static_cast<std::uint16_t>(write - first);
#if defined(__wasm__)
    // WebAssembly's engine measured slower with the copy of the singles.
    return WritePieces(run, cuts | end, first);
#else
    return WriteLongerPiecesBetween(run, length, cuts, starts.data(), first);
#endif
  }

 private:
  // Convert, uncut. With `canReadAhead`, kReadAhead code units are readable from `run`.
  [[gnu::always_inline]] void ConvertPiece(const char16_t* run, std::size_t length,
                                           bool canReadAhead, OutputBuffer& out) {
    if (length == 1) {
      const SingleUnit& single = (*singles_)[KanaBlockIndex(run[0])];
      if (single.length <= kSingleUnitsHeld) {
        std::memcpy(out.Room(kSingleUnitsHeld), single.units.data(), sizeof single.units);
        out.Advance(single.length);
        return;
      }
    } else if (length <= ShortRunCache::kMaxRunLength) {
      ConvertCached(shortRuns_, run, length, canReadAhead, out);
      return;
    } else if (length <= MiddleRunCache::kMaxRunLength) {
      ConvertCached(middleRuns_, run, length, canReadAhead, out);
      return;
    }
    ConvertOther(std::u16string_view(run, length), out);
  }

  // The longest run that ConvertKnown looks at: its cuts are bits of one word.
  static constexpr std::size_t kLongestKnownRun = 63;

  // The pieces of a run that `bounds` cut (a bit at each piece's end), one
  // after the other at `write`; returns their end, or null where one is not known.
  [[gnu::always_inline]] char16_t* WritePieces(const char16_t* run, std::uint64_t bounds,
                                               char16_t* write) const {
    const SingleUnitTable& singles = *singles_;
    std::size_t from = 0;
    for (; bounds != 0; bounds &= bounds - 1) {
      const auto to = static_cast<std::size_t>(std::countr_zero(bounds));
      const char16_t* const piece = run + from;
      if (to - from == 1) {
        const SingleUnit& single = singles[KanaBlockIndex(piece[0])];
        std::memcpy(write, single.units.data(), sizeof single.units);
        write += single.length;
      } else {
        write = FromCaches(piece, to - from, write);
        if (write == nullptr) return nullptr;
      }
      from = to;
    }
    return write;
  }

  // The same where the conversions of the run's single units have been
  // written at `first`, the unit at i from first + starts[i]: the pieces of
  // more than one unit are put between those conversions, taken from a copy
  // of them, with no branch on each piece's length, only one for each longer piece.
  [[gnu::always_inline]] char16_t* WriteLongerPiecesBetween(const char16_t* run, std::size_t length,
                                                            std::uint64_t cuts,
                                                            const std::uint16_t* starts,
                                                            char16_t* first) const {
    std::array<char16_t, kMostUnitsPerUnit * kLongestKnownRun + kCopyBlock> units;
    CopyBlocks(first, starts[length], units.data());
    const std::uint64_t end = std::uint64_t{1} << length;
    const std::uint64_t bounds = cuts | 1 | end;
    char16_t* write = first;
    std::size_t from = 0;  // the first unit whose conversion is not yet in the output
    for (std::uint64_t longer = bounds & ~(bounds >> 1) & (end - 1); longer != 0;
         longer &= longer - 1) {
      const auto start = static_cast<std::size_t>(std::countr_zero(longer));
      const auto to =
          static_cast<std::size_t>(std::countr_zero(bounds >> (start + 1) << (start + 1)));
      write = CopyBlocks(units.data() + starts[from], starts[start] - starts[from], write);
      write = FromCaches(run + start, to - start, write);
      if (write == nullptr) return nullptr;
      from = to;
    }
    return CopyBlocks(units.data() + starts[from], starts[length] - starts[from], write);
  }

  // Copies `count` code units a block of kCopyBlock at a time, the last
  // block whole; returns the end of the copy.
  static constexpr std::size_t kCopyBlock = 16;
  [[gnu::always_inline]] static char16_t* CopyBlocks(const char16_t* from, std::size_t count,
                                                     char16_t* to) {
    std::memcpy(to, from, kCopyBlock * sizeof(char16_t));
    for (std::size_t at = kCopyBlock; at < count; at += kCopyBlock)
      std::memcpy(to + at, from + at, kCopyBlock * sizeof(char16_t));
    return to + count;
  }

  // A piece of more than one unit that the cache for its length holds,
  // written at `write`; returns its end, or null if it is not held.
  [[gnu::always_inline]] char16_t* FromCaches(const char16_t* piece, std::size_t length,
                                              char16_t* write) const {
    if (length <= ShortRunCache::kMaxRunLength) return FromCache(shortRuns_, piece, length, write);
    if (length <= MiddleRunCache::kMaxRunLength)
      return FromCache(middleRuns_, piece, length, write);
    return nullptr;
  }

  // A piece that `cache` holds, written at `write` (kReadAhead code units
  // readable at `piece`); returns its end, or null if it is not held.
  template <typename Cache>
  [[gnu::always_inline]] static char16_t* FromCache(const Cache& cache, const char16_t* piece,
                                                    std::size_t length, char16_t* write) {
    const typename Cache::Slot* slot = cache.Find(Cache::KeyOf(piece, length, true));
    if (slot == nullptr || slot->convertedLength > Cache::kMaxConvertedLength) return nullptr;
    std::memcpy(
        write,
        reinterpret_cast<const unsigned char*>(slot) + offsetof(typename Cache::Slot, converted),
        Cache::kConvertedBytes);
    return write + slot->convertedLength;
  }

  // A run that `cache` holds, from there; otherwise converted and kept there.
  template <typename Cache>
  [[gnu::always_inline]] void ConvertCached(Cache& cache, const char16_t* run, std::size_t length,
                                            bool canReadAhead, OutputBuffer& out) {
    const typename Cache::Key key = Cache::KeyOf(run, length, canReadAhead);
    const typename Cache::Slot* slot = cache.Find(key);
    if (slot != nullptr && slot->convertedLength <= Cache::kMaxConvertedLength) {
      // The conversion and the length after it, as one copy of a fixed size.
      std::memcpy(
          out.Room(Cache::kMaxConvertedLength + 1),
          reinterpret_cast<const unsigned char*>(slot) + offsetof(typename Cache::Slot, converted),
          Cache::kConvertedBytes);
      out.Advance(slot->convertedLength);
      return;
    }
    ConvertCacheMiss(cache, std::u16string_view(run, length), key, slot != nullptr, out);
  }

  // Runs of one code unit are a third of the runs of prose (の, は, を...): their
  // conversions, for each leading long-vowel decision, are worked out once,
  // when a text first shows that it is long: a short text never pays for them.
  static constexpr std::size_t kKanaBlockUnits = safe_cuts::kUnits;
  static constexpr std::size_t kSingleUnitsHeld = kMostUnitsPerUnit;

  struct SingleUnit {
    std::array<char16_t, kSingleUnitsHeld> units{};
    std::size_t length = 0;  // above kSingleUnitsHeld: too long to be held, converted each time
  };
  using SingleUnitTable = std::array<SingleUnit, kKanaBlockUnits>;

  // The same index as the table of safe cuts.
  static std::size_t KanaBlockIndex(char16_t unit) { return safe_cuts::IndexOf(unit); }
  // The table of one leading rule, and whether every unit's conversion is
  // held in it.
  struct SingleUnits {
    SingleUnitTable table;
    bool allHeld = false;
  };
  static const SingleUnits& SingleUnitsFor(bool dropLongVowels);
  static SingleUnits BuildSingleUnits(bool dropLongVowels);
  static const SingleUnitTable& NoneHeld();
  void UseSingleUnits();
  void CountRun();

  template <typename Cache>
  void ConvertCacheMiss(Cache& cache, std::u16string_view run, const typename Cache::Key& key,
                        bool keptLonger, OutputBuffer& out);
  void ConvertOther(std::u16string_view run, OutputBuffer& out);
  bool ConvertPieces(std::u16string_view run, OutputBuffer& out);
  std::u16string_view ConvertUncached(std::u16string_view run, OutputBuffer& out);
  std::size_t ApplyDictionary(std::size_t at, std::size_t length, bool mayGrow, OutputBuffer& out,
                              std::size_t to = 0);

  // Runs converted before the caches are used: a short text is done before
  // setting them up would pay off.
  static constexpr std::size_t kRunsBeforeCaching = 64;

  bool dropLongVowels_ = false;
  const SingleUnitTable* singles_;  // NoneHeld() until the text shows it is long
  bool singlesHeld_ = false;        // every unit's conversion in its table
  std::size_t runsConverted_ = 0;
  AtejiMatcher matcher_;
  ShortRunCache shortRuns_;
  MiddleRunCache middleRuns_;
  RunCache longerRuns_;
};

}  // namespace yamikaze::fast
