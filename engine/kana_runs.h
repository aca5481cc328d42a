// Splitting a text into kana runs. No pattern of any stage holds a code unit
// outside the kana blocks, and nothing the stages write is a kana that a later
// pattern could join across a boundary, so each maximal run of kana-block code
// units converts on its own and everything between runs is copied as it is.
//
// Finding the kana of a window of code units and copying blocks without kana
// come in one set of functions per block path (scalar, SSE2, AVX2); the walk
// is built once for each, and WithCurrentBlockPath calls the one of the path
// chosen at run time (yamikaze/block_path.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "yamikaze/block_path.h"
#include "yamikaze/kana_block.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yamikaze::fast {

// Code units looked at, and copied, at once by KanaMask and StoreWindow.
constexpr std::size_t kWindow = 16;

// Position of the first code unit at or after `from` that is not kana-block,
// or text.size().
inline std::size_t FindRunEnd(std::u16string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && IsKanaBlock(text[at])) ++at;
  return at;
}

// Copies the `count` code units at `units` to `out` two windows at a time, up
// to the first pair of windows that holds a kana; returns how many it copied.
template <typename Blocks>
std::size_t CopyKanaFreeWindowPairs(const char16_t* units, std::size_t count, char16_t* out) {
  constexpr std::size_t kStride = 2 * kWindow;
  std::size_t at = 0;
  while (at + kStride <= count &&
         (Blocks::KanaMask(units + at) | Blocks::KanaMask(units + at + kWindow)) == 0) {
    Blocks::StoreWindow(out + at, units + at);
    Blocks::StoreWindow(out + at + kWindow, units + at + kWindow);
    at += kStride;
  }
  return at;
}

// The portable path: plain loops, what every processor can run.
struct ScalarBlocks {
  // Bit i set where units[i] is kana-block, for the kWindow units from `units`.
  static std::uint32_t KanaMask(const char16_t* units) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kWindow; ++i)
      mask |= static_cast<std::uint32_t>(IsKanaBlock(units[i])) << i;
    return mask;
  }

  // Copies kWindow code units.
  static void StoreWindow(char16_t* to, const char16_t* from) {
    std::memcpy(to, from, kWindow * sizeof(char16_t));
  }

  // Copies the `count` code units at `units` to `out` up to the first window
  // pair that holds a kana; returns how many it copied (a multiple of 32).
  static std::size_t CopyKanaFreeBlocks(const char16_t* units, std::size_t count, char16_t* out) {
    return CopyKanaFreeWindowPairs<ScalarBlocks>(units, count, out);
  }
};

#if defined(__SSE2__)
// Eight lanes at a time, on every x86-64 processor.
class Sse2Blocks {
  // All ones in the lanes of `v` that hold a kana-block code unit. An unsigned
  // range test done as a signed compare: x - first - 0x8000 < count - 0x8000.
  static __m128i KanaLanes(__m128i v) {
    const auto inRange = [v](short first, short count) {
      const __m128i shifted = _mm_sub_epi16(v, _mm_set1_epi16(static_cast<short>(first + 0x8000)));
      return _mm_cmplt_epi16(shifted, _mm_set1_epi16(static_cast<short>(count - 0x8000)));
    };
    return _mm_or_si128(inRange(0x3041, 0x30FF - 0x3041 + 1),
                        inRange(static_cast<short>(0xFF61 - 0x10000), 0xFF9F - 0xFF61 + 1));
  }

 public:
  static std::uint32_t KanaMask(const char16_t* units) {
    const __m128i low = KanaLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)));
    const __m128i high = KanaLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
  }

  static void StoreWindow(char16_t* to, const char16_t* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8)));
  }

  static std::size_t CopyKanaFreeBlocks(const char16_t* units, std::size_t count, char16_t* out) {
    return CopyKanaFreeWindowPairs<Sse2Blocks>(units, count, out);
  }
};
#endif

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
// SSE2 for the windows; stretches without kana 64 code units at a time with
// AVX2, on the processors that have it.
struct Avx2Blocks : Sse2Blocks {
  // Copies the `count` code units at `units` to `out` up to the first block of
  // 64 that holds a kana; returns how many it copied (a multiple of 64).
  static std::size_t CopyKanaFreeBlocks(const char16_t* units, std::size_t count, char16_t* out);

  // FindRunEdges (kana_walk.h) on 64 code units at a time, with fewer branches.
  static std::size_t FindRunEdges(const char16_t* units, std::size_t length, std::uint16_t* edges);
};
#endif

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
