// The command line of yamikaze-convert.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "encoding.h"

namespace yamikaze::cli {

struct FilterOptions {
  Encoding from = Encoding::Utf8;  // of the input (-f, --from, --encoding)
  Encoding to = Encoding::Utf8;    // of the output (-t, --to, --encoding)
  std::vector<std::string> files;  // empty: standard input; "-" also names it
  bool help = false;
  bool version = false;
  bool whole = false;  // --whole: nothing is written unless all the input converts
  unsigned jobs = 0;   // -j/--jobs: threads that convert; 0 for the cores this process may use
};

struct UsageError {
  std::string message;
};

std::variant<FilterOptions, UsageError> ParseFilterOptions(const std::vector<std::string>& args);

// The text --help prints.
std::string FilterUsage();

}  // namespace yamikaze::cli
