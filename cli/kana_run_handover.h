// Handing a window's kana to the splicer a run at a time. In Japanese prose
// a kana run is a few characters between a few others: unit by unit, each
// kana costs a decode, a test and three stores. A window's exact kana leads
// (utf8_window.h) tell where each run starts and ends at once; each run is
// then one copy of the bytes before it and its characters decoded eight at a
// time.
//
// One function for each block path that has the instructions for it (AVX2);
// the others have none and hand the kana over one by one. Each hands over the
// same units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kana_splicer.h"

namespace yamikaze::cli {

// Bytes past the window's start that a hand-over may read.
inline constexpr std::size_t kKanaRunReach = 96;

// Hands over the kana whose leads are the bits of `kana`, counted from `at`
// in `block`, with the bytes before each run from `from` on, through `cursor`;
// leaves `from` after the last kana. A run's units may be written up to
// KanaSplicer::kUnitOverrun past its end.
using KanaRunHandover = void (*)(const char* block, std::size_t at, std::uint64_t kana,
                                 KanaSplicer::Cursor& cursor, std::size_t& from);

// The hand-over of the block path conversions take (yamikaze/block_path.h);
// none (nullptr) where that path has none.
KanaRunHandover CurrentKanaRunHandover();

}  // namespace yamikaze::cli
