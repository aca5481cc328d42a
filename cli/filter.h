// The filter itself: reads every input, converts, writes the result.
#pragma once

#include <cstddef>
#include <cstdio>

#include "filter_options.h"

namespace yamikaze::cli {

// Bytes read from an input at a time; each block is decoded, converted and
// encoded before the next is read, so memory does not grow with the input.
inline constexpr std::size_t kReadBlock = 1 << 16;

// Bytes of whole lines in one piece that a worker converts on its own (with
// more than one job).
inline constexpr std::size_t kPieceSize = 1 << 20;

// Runs the conversion the options ask for, reading the named files or `in`,
// writing to `out` as it converts. Returns the exit status; on failure one
// line on `err`, with what was converted before the fault written to `out`
// (nothing with --whole). The output is exactly that of converting all the
// input at once, whatever `readBlock`, `pieceSize` and the number of jobs.
int RunFilter(const FilterOptions& options, std::FILE* in, std::FILE* out, std::FILE* err,
              std::size_t readBlock = kReadBlock, std::size_t pieceSize = kPieceSize);

}  // namespace yamikaze::cli
