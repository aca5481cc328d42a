// yamikaze-convert: the conversion as a filter for scripts.
#include <cstdio>
#include <string>
#include <vector>

#include "filter.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = yamikaze::cli::ParseFilterOptions(args);
  if (const auto* error = std::get_if<yamikaze::cli::UsageError>(&parsed)) {
    std::fprintf(stderr, "yamikaze-convert: %s\nTry 'yamikaze-convert --help'.\n", error->message.c_str());
    return 2;
  }
  return yamikaze::cli::RunFilter(std::get<yamikaze::cli::FilterOptions>(parsed), stdin, stdout, stderr);
}
