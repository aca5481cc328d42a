// The walk over a text that every conversion makes: the text between kana
// runs is copied to the output as it is, each run is handed to the caller.
// One mask of the kana of a block of code units tells where its runs start
// and end; a short stretch between runs is copied as a whole window, the
// run's conversion then written over the excess. Long stretches without kana
// are copied a block at a time; the last units of a text a window at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kana_runs.h"
#include "output_buffer.h"

namespace yamikaze::fast {

// Where 64 code units are readable: their kana as a 64-bit mask, bit i for units[i].
template <typename Blocks>
std::uint64_t KanaMask64(const char16_t* units) {
  return std::uint64_t{Blocks::KanaMask(units)} |
         std::uint64_t{Blocks::KanaMask(units + kWindow)} << 16 |
         std::uint64_t{Blocks::KanaMask(units + 2 * kWindow)} << 32 |
         std::uint64_t{Blocks::KanaMask(units + 3 * kWindow)} << 48;
}

// Copies text[from, to) of `units` (readable up to `size`) to `out`.
template <typename Blocks>
[[gnu::always_inline]] inline void CopyBetweenRuns(const char16_t* units, std::size_t from,
                                                   std::size_t to, std::size_t size,
                                                   OutputBuffer& out) {
  if (to - from <= kWindow && from + kWindow <= size) {
    Blocks::StoreWindow(out.Room(kWindow), units + from);
    out.Advance(to - from);
  } else {
    out.Append(units + from, to - from);
  }
}

// FindRunEnd a window at a time, for the runs that go on past a block.
template <typename Blocks>
std::size_t FindRunEndByWindows(std::u16string_view text, std::size_t from) {
  std::size_t at = from;
  for (; at + kWindow <= text.size(); at += kWindow) {
    const std::uint32_t notKana = ~Blocks::KanaMask(text.data() + at) & 0xFFFFu;
    if (notKana != 0) return at + static_cast<std::size_t>(std::countr_zero(notKana));
  }
  return FindRunEnd(text, at);
}

// The edges of the kana runs of the `length` code units at `units`, a
// multiple of 64, as offsets from `units` in turn: where a run starts, where
// it ends, and so on; a run still going on at `length` has only its start.
// The unit before `units` counts as no kana. `edges` has room for `length`
// offsets and kEdgesWrittenPast more; returns how many it wrote.
constexpr std::size_t kEdgesWrittenPast = 16;
template <typename Blocks>
std::size_t FindRunEdges(const char16_t* units, std::size_t length, std::uint16_t* edges) {
  std::size_t count = 0;
  std::uint64_t kanaBefore = 0;  // whether the last unit of the block before is kana
  for (std::size_t block = 0; block < length; block += 64) {
    const std::uint64_t mask = KanaMask64<Blocks>(units + block);
    for (std::uint64_t changes = mask ^ (mask << 1 | kanaBefore); changes != 0;
         changes &= changes - 1)
      edges[count++] = static_cast<std::uint16_t>(block + std::countr_zero(changes));
    kanaBefore = mask >> 63;
  }
  return count;
}
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
template <>
inline std::size_t FindRunEdges<Avx2Blocks>(const char16_t* units, std::size_t length,
                                            std::uint16_t* edges) {
  return Avx2Blocks::FindRunEdges(units, length, edges);
}
#endif

// Walks text[from..] into `out`. Calls beforeCopy() before copying any text
// between runs, and convertRun(runStart, runEnd) for each maximal kana run,
// which writes the run's conversion to `out` and returns false to end the
// walk there. `Blocks` are the functions of one block path (kana_runs.h).
template <typename Blocks, typename BeforeCopy, typename ConvertRun>
void WalkKanaRuns(Blocks, std::u16string_view text, std::size_t from, OutputBuffer& out,
                  BeforeCopy beforeCopy, ConvertRun convertRun) {
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
  out.Room(size - from);  // conversion mostly shortens a text: room for as much
  std::size_t at = from;
  constexpr std::size_t kBlock = 64;
  // A block of 64 code units at a time while they last: the runs within it
  // are read off its mask with no further loads.
  while (at + kBlock <= size) {
    const std::size_t block = at;
    const std::uint64_t mask = KanaMask64<Blocks>(units + block);
    if (mask == 0) {
      beforeCopy();
      const std::size_t copied =
          Blocks::CopyKanaFreeBlocks(units + block, size - block, out.Room(size - block));
      out.Advance(copied);
      at += copied;
      continue;
    }
    std::size_t offset = 0;  // in the block, of `at`
    while (true) {
      const std::uint64_t ahead = mask >> offset;  // offset < kBlock here
      if (ahead == 0) {                            // no run in the rest of the block
        beforeCopy();
        CopyBetweenRuns<Blocks>(units, at, block + kBlock, size, out);
        at = block + kBlock;
        break;
      }
      const auto before = static_cast<std::size_t>(std::countr_zero(ahead));
      if (before != 0) {
        beforeCopy();
        CopyBetweenRuns<Blocks>(units, at, at + before, size, out);
      }
      const std::size_t runStart = at + before;
      const std::uint64_t notKana = ~mask >> (offset + before);  // offset + before < kBlock
      const std::size_t runEnd =
          notKana != 0 ? runStart + static_cast<std::size_t>(std::countr_zero(notKana))
                       : FindRunEndByWindows<Blocks>(text, block + kBlock);
      if (!convertRun(runStart, runEnd)) return;
      at = runEnd;
      if (runEnd >= block + kBlock) break;
      offset = runEnd - block;
    }
  }
  while (at < size) {
    std::size_t runStart;
    std::size_t runEnd;
    if (at + kWindow <= size) {
      const std::uint32_t mask = Blocks::KanaMask(units + at);
      if (mask == 0) {
        beforeCopy();
        Blocks::StoreWindow(out.Room(kWindow), units + at);
        out.Advance(kWindow);
        at += kWindow;
        continue;
      }
      const auto before = static_cast<std::size_t>(std::countr_zero(mask));
      if (before != 0) {
        beforeCopy();
        Blocks::StoreWindow(out.Room(kWindow), units + at);
        out.Advance(before);
      }
      runStart = at + before;
      const std::uint32_t notKanaAfter = (~mask & 0xFFFFu) >> before;
      runEnd = notKanaAfter != 0
                   ? runStart + static_cast<std::size_t>(std::countr_zero(notKanaAfter))
                   : FindRunEndByWindows<Blocks>(text, at + kWindow);
    } else {
      runStart = at;
      while (runStart < size && !IsKanaBlock(units[runStart])) ++runStart;
      if (runStart > at) {
        beforeCopy();
        out.Append(units + at, runStart - at);
      }
      if (runStart == size) return;
      runEnd = FindRunEnd(text, runStart);
    }
    if (!convertRun(runStart, runEnd)) return;
    at = runEnd;
  }
}

}  // namespace yamikaze::fast
