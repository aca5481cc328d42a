#include "yamikaze/block_path.h"

#include <algorithm>
#include <atomic>
#include <vector>

// glibc's <sys/platform/x86.h> is C that GCC also takes as C++ (its _Bool);
// clang refuses it, and keeps the compiler's detection.
#if defined(YAMIKAZE_HAVE_AVX2_PATH) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define YAMIKAZE_GLIBC_CPU_FEATURES 1
#include <sys/platform/x86.h>
#endif

namespace yamikaze::fast {
namespace {

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
// From what the C library found at its start, where it tells:
// __builtin_cpu_supports links GCC's own detection, a constructor that asks
// the processor again at every start (about 1 % of a one-line filter run; on
// a virtual machine each question traps to the hypervisor). The path's chunk
// loop uses BMI1, BMI2 and POPCNT too: every processor with AVX2 has them,
// but a virtual machine may hide them.
bool HasAvx2() {
#if defined(YAMIKAZE_GLIBC_CPU_FEATURES)
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&
         CPU_FEATURE_ACTIVE(POPCNT);
#else
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#endif
}
#endif

std::vector<BlockPath> DetectPaths() {
  std::vector<BlockPath> paths{BlockPath::kScalar};
#if defined(__SSE2__)
  paths.push_back(BlockPath::kSse2);
#endif
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
  if (HasAvx2()) paths.push_back(BlockPath::kAvx2);
#endif
  return paths;
}

const std::vector<BlockPath>& Paths() {
  static const std::vector<BlockPath> paths = DetectPaths();
  return paths;
}

std::atomic<BlockPath>& Current() {
  static std::atomic<BlockPath> current{ProcessorBlockPath()};
  return current;
}

}  // namespace

const char* NameOf(BlockPath path) {
  switch (path) {
    case BlockPath::kScalar:
      return "scalar";
    case BlockPath::kSse2:
      return "SSE2";
    case BlockPath::kAvx2:
      return "AVX2";
  }
  return "unknown";
}

std::span<const BlockPath> AvailableBlockPaths() { return Paths(); }

BlockPath ProcessorBlockPath() { return Paths().back(); }

bool UseBlockPath(BlockPath path) {
  if (std::find(Paths().begin(), Paths().end(), path) == Paths().end()) return false;
  // Relaxed order is enough: the value only selects functions, and no other data is published
  // through it.
  Current().store(path, std::memory_order_relaxed);
  return true;
}

BlockPath CurrentBlockPath() { return Current().load(std::memory_order_relaxed); }

}  // namespace yamikaze::fast
