// The filter itself: reads every input, converts, writes the result.
#pragma once

#include <cstdio>

#include "filter_options.h"

namespace yamikaze::cli {

// Runs the conversion the options ask for, reading the named files or `in`,
// writing to `out`. Returns the exit status; on failure one line on `err`
// and nothing on `out`.
int RunFilter(const FilterOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace yamikaze::cli
