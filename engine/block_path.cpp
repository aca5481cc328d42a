#include "yamikaze/block_path.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace yamikaze::fast {
namespace {

std::vector<BlockPath> DetectPaths() {
  std::vector<BlockPath> paths{BlockPath::kScalar};
#if defined(__SSE2__)
  paths.push_back(BlockPath::kSse2);
#endif
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
  // The path's chunk loop uses BMI1, BMI2 and POPCNT too: every processor with
  // AVX2 has them, but a virtual machine may hide them.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
    paths.push_back(BlockPath::kAvx2);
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
  Current().store(path, std::memory_order_relaxed);
  return true;
}

BlockPath CurrentBlockPath() { return Current().load(std::memory_order_relaxed); }

}  // namespace yamikaze::fast
