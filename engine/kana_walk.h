// The walk over a text that every conversion makes: the text between kana
// runs is copied to the output as it is, each run is handed to the caller.
// Where a whole window of code units is readable, one mask of its kana tells
// where the next run starts and, mostly, where it ends; the text before the
// run is copied as the whole window, the run's conversion then written over
// the excess. Long stretches without kana are copied a block at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kana_runs.h"
#include "output_buffer.h"

namespace yamikaze::fast {

// Walks text[from..] into `out`. Calls beforeCopy() before copying any text
// between runs, and convertRun(runStart, runEnd) for each maximal kana run,
// which writes the run's conversion to `out` and returns false to end the
// walk there.
template <typename BeforeCopy, typename ConvertRun>
void WalkKanaRuns(std::u16string_view text, std::size_t from, OutputBuffer& out, BeforeCopy beforeCopy,
                  ConvertRun convertRun) {
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
  out.Room(size - from);  // conversion mostly shortens a text: room for as much
  std::size_t at = from;
  while (at < size) {
    std::size_t runStart;
    std::size_t runEnd;
    if (at + kWindow <= size) {
      const std::uint32_t mask = KanaMask(units + at);
      if (mask == 0) {
        beforeCopy();
        StoreWindow(out.Room(kWindow), units + at);
        out.Advance(kWindow);
        at += kWindow;
        const std::size_t copied = CopyKanaFreeBlocks(units + at, size - at, out.Room(size - at));
        out.Advance(copied);
        at += copied;
        continue;
      }
      const auto before = static_cast<std::size_t>(std::countr_zero(mask));
      if (before != 0) {
        beforeCopy();
        StoreWindow(out.Room(kWindow), units + at);
        out.Advance(before);
      }
      runStart = at + before;
      const std::uint32_t notKanaAfter = (~mask & 0xFFFFu) >> before;
      runEnd = notKanaAfter != 0 ? runStart + static_cast<std::size_t>(std::countr_zero(notKanaAfter))
                                 : FindRunEnd(text, at + kWindow);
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
