// Handing a window's kana to the splicer a run at a time. In Japanese prose
// a kana run is a few characters between a few others: unit by unit, each
// kana costs a decode, a test and three stores. A window's exact kana leads
// (utf8_window.h) tell where each run starts and ends at once; each run is
// then one copy of the bytes before it and its characters decoded eight at a
// time. The windows are checked in the same loop, one after another.
//
// One function for each block path that has the instructions for it (AVX2);
// the others have none and hand the kana over one by one. Each hands over the
// same units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kana_splicer.h"

namespace yamikaze::cli {

// Bytes from a window's start that its check and hand-over may read.
inline constexpr std::size_t kKanaRunReach = 96;

// Walks the windows of the `size` bytes of `block` from `at` on while each
// vouches for some of its bytes and kKanaRunReach bytes are left, and hands
// over their kana through `cursor`, the bytes before each run from `from` on;
// returns where it stopped (`at` when the first window vouches for nothing)
// and leaves `from` after the last kana. A run's units may be written up to
// KanaSplicer::kUnitOverrun past its end.
using KanaRunWalk = std::size_t (*)(const char* block, std::size_t size, std::size_t at,
                                    KanaSplicer::Cursor& cursor, std::size_t& from);

// The walk of the block path conversions take (yamikaze/block_path.h); none
// (nullptr) where that path has none.
KanaRunWalk CurrentKanaRunWalk();

}  // namespace yamikaze::cli
