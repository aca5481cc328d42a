// The block path: which set of functions finds the kana of a block of code
// units and copies the blocks without kana. Each gives the same result; the
// processor decides which is fastest, and that one is the default. Tests
// choose each in turn, so that every path that ships is proven on the machine
// that runs them.
#pragma once

#include <span>

#include "kana_runs.h"

namespace yamikaze::fast {

enum class BlockPath { kScalar, kSse2, kAvx2 };

const char* NameOf(BlockPath path);

// The paths this build can run on this processor, the default last.
std::span<const BlockPath> AvailableBlockPaths();

// The fastest available path.
BlockPath ProcessorBlockPath();

// The path that conversions from now on take, in every thread. Returns false,
// and changes nothing, for a path that is not available.
bool UseBlockPath(BlockPath path);
BlockPath CurrentBlockPath();

// Calls `walk` with an object of the block functions of the current path
// (ScalarBlocks, Sse2Blocks or Avx2Blocks) and returns what it returns.
template <typename Walk>
decltype(auto) WithCurrentBlockPath(Walk&& walk) {
  switch (CurrentBlockPath()) {
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
    case BlockPath::kAvx2:
      return walk(Avx2Blocks{});
#endif
#if defined(__SSE2__)
    case BlockPath::kSse2:
      return walk(Sse2Blocks{});
#endif
    default:
      return walk(ScalarBlocks{});
  }
}

}  // namespace yamikaze::fast
