// Writing a converted text in UTF-8 a block of code units at a time. What the
// engine gives back is nearly all three-byte characters (kanji and kana) and
// placeholders for short stretches of copied bytes, a few units between two
// placeholders: unit by unit, whether the next is the one or the other is a
// branch the processor guesses wrong at almost every run's end. A block's
// placeholders are found by one compare instead, and the units between two of
// them are encoded eight at a time.
//
// One function for each block path that has the instructions for it (AVX2);
// the others have none and write unit by unit. Each gives the same bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace yamikaze::cli {

// Units one call looks at, and the units from their start that it may read.
inline constexpr std::size_t kSpliceBlock = 32;
inline constexpr std::size_t kSpliceBlockReach = 48;
// Bytes that one call's writes, and the copies it reads, may run past their end.
inline constexpr std::size_t kSpliceBlockOverrun = 32;

// Where a block is written: at `to`, each placeholder as the bytes of the next
// copy while `to` is short of `full`, a copy read as far as
// kSpliceBlockOverrun past its end while that is short of `readable`.
struct SpliceSpan {
  char* to;
  const char* full;
  const char* readable;
  const std::string_view* copy;
};

// Writes the units at `units` (kSpliceBlockReach of them readable) from the
// first on, while each is a three-byte character or the placeholder (U+0000)
// of a copy no longer than kSpliceBlockOverrun, at most kSpliceBlock of them;
// returns how many it wrote and moves `span` on past them.
using Utf8SpliceBlock = std::size_t (*)(const char16_t* units, SpliceSpan& span);

// The block writer of the block path conversions take (yamikaze/block_path.h),
// so that a test's choice of path sets it too; none (nullptr) where that path
// has none.
Utf8SpliceBlock CurrentUtf8SpliceBlock();

}  // namespace yamikaze::cli
