// The block paths offered on this processor: the engine learns of AVX2 from
// the C library, the compiler's own detection is the check.
#include <gtest/gtest.h>

#include <algorithm>

#include "yamikaze/block_path.h"

namespace yamikaze::fast {
namespace {

TEST(BlockPath, TheProcessorsFastestIsTheDefault) {
  const auto paths = AvailableBlockPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), BlockPath::kScalar);
  EXPECT_EQ(ProcessorBlockPath(), paths.back());
#if defined(__SSE2__)
  EXPECT_NE(std::find(paths.begin(), paths.end(), BlockPath::kSse2), paths.end());
#endif
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  EXPECT_EQ(ProcessorBlockPath() == BlockPath::kAvx2, avx2);
#endif
}

}  // namespace
}  // namespace yamikaze::fast
