// The block path: which set of functions finds the kana of a block of code
// units and copies the blocks without kana, in the engine, and checks a window
// of UTF-8 bytes, in the filter's walk. Each gives the same result; the
// processor decides which is fastest, and that one is the default. Tests
// choose each in turn, so that every path that ships is proven on the machine
// that runs them.
#pragma once

#include <span>

// x86-64 builds with GCC or Clang have the AVX2 path: compiled for the
// processors that have AVX2, taken only on them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define YAMIKAZE_HAVE_AVX2_PATH 1
#endif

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

}  // namespace yamikaze::fast
