// Memory that runs out anywhere in the filter's run, one allocation after
// another: each run ends with status 1 and the one line "out of memory", and
// leaves no input file open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "filter.h"
#include "filter_in_process.h"
#include "filter_options.h"

namespace {

// The allocation that fails, counted from when it is set; 0 for none.
std::size_t failAt = 0;
std::size_t allocations = 0;
bool failed = false;

void* Allocate(std::size_t size) {
  if (failAt != 0 && ++allocations == failAt) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// Every allocation of the program goes through Allocate (the array and
// nothrow forms of the standard library call these).
void* operator new(std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace yamikaze::cli {
namespace {

namespace fs = std::filesystem;

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(FilterMemory, EveryAllocationThatFailsIsOneLineAndClosesTheInput) {
  const fs::path input =
      fs::temp_directory_path() / ("yamikaze-memory-" + std::to_string(getpid()));
  std::ofstream(input, std::ios::binary) << "ヨロシク\nミルキー\nｶﾞﾝﾊﾞﾚ\n";
  FilterOptions options;
  options.jobs = 1;  // the workers' threads have tests of their own
  options.files = {input.string(), input.string()};
  for (const bool whole : {false, true}) {
    options.whole = whole;
    for (std::size_t at = 1;; ++at) {
      SCOPED_TRACE("allocation " + std::to_string(at) + (whole ? ", --whole" : ""));
      std::FILE* out = std::tmpfile();
      std::FILE* err = std::tmpfile();
      const std::size_t before = OpenDescriptors();
      allocations = 0;
      failed = false;
      failAt = at;
      const int status = RunFilter(options, stdin, out, err, 4, 0);
      failAt = 0;
      EXPECT_EQ(OpenDescriptors(), before);
      const std::string complaint = yamikaze::testing::ReadAll(err);
      std::fclose(out);
      std::fclose(err);
      if (!failed) {
        EXPECT_EQ(status, 0) << complaint;
        break;
      }
      EXPECT_EQ(status, 1);
      EXPECT_EQ(complaint, "yamikaze-convert: out of memory\n");
    }
  }
  fs::remove(input);
}

}  // namespace
}  // namespace yamikaze::cli
