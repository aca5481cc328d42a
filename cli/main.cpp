// yamikaze-convert: the conversion as a filter for scripts.
#include <cstdio>
#include <string>
#include <vector>

#include "filter.h"
#include "messages.h"

// Parses the arguments, then either prints a usage error to stderr and exits with 2, or exits with
// whatever the filter run returns.
int main(int argc, char** argv) {
  using namespace yamikaze::cli;
  // argv[0], the program's name, is left out.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = ParseFilterOptions(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "yamikaze-convert: %s\n%s\n", error->message.c_str(),
                 _("Try 'yamikaze-convert --help'."));
    return 2;
  }
  return RunFilter(std::get<FilterOptions>(parsed), stdin, stdout, stderr);
}
