// The filter itself: reads every input, converts, writes the result.
#pragma once

#include <cstddef>
#include <cstdio>

#include "filter_options.h"

namespace yamikaze::cli {

// Bytes read from an input at a time; each block is decoded, converted and
// encoded before the next is read, so memory does not grow with the input.
inline constexpr std::size_t kReadBlock = 1 << 16;

// Runs the conversion the options ask for, reading the named files or `in`,
// writing to `out`. Returns the exit status; on failure one line on `err`
// and nothing on `out`. The output is exactly that of converting all the
// input at once, whatever `readBlock` is.
int RunFilter(const FilterOptions& options, std::FILE* in, std::FILE* out, std::FILE* err,
              std::size_t readBlock = kReadBlock);

}  // namespace yamikaze::cli
