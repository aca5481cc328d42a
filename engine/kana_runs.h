// Splitting a text into kana runs. No pattern of any stage holds a code unit
// outside the kana blocks, and nothing the stages write is a kana that a later
// pattern could join across a boundary, so each maximal run of kana-block code
// units converts on its own and everything between runs is copied as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yamikaze::fast {

// Hiragana, katakana and their marks (U+3041..U+30FF), and the half-width
// katakana with their punctuation and marks (U+FF61..U+FF9F).
constexpr bool IsKanaBlock(char16_t c) {
  return static_cast<char16_t>(c - 0x3041) <= 0x30FF - 0x3041 ||
         static_cast<char16_t>(c - 0xFF61) <= 0xFF9F - 0xFF61;
}

// Code units looked at, and copied, at once by KanaMask and StoreWindow.
constexpr std::size_t kWindow = 16;

#if defined(__SSE2__)
// All ones in the lanes of `v` that hold a kana-block code unit. An unsigned
// range test done as a signed compare: x - first - 0x8000 < count - 0x8000.
inline __m128i KanaLanes(__m128i v) {
  const auto inRange = [v](short first, short count) {
    const __m128i shifted = _mm_sub_epi16(v, _mm_set1_epi16(static_cast<short>(first + 0x8000)));
    return _mm_cmplt_epi16(shifted, _mm_set1_epi16(static_cast<short>(count - 0x8000)));
  };
  return _mm_or_si128(inRange(0x3041, 0x30FF - 0x3041 + 1),
                      inRange(static_cast<short>(0xFF61 - 0x10000), 0xFF9F - 0xFF61 + 1));
}
#endif

// Bit i set where units[i] is kana-block, for the kWindow units from `units`.
inline std::uint32_t KanaMask(const char16_t* units) {
#if defined(__SSE2__)
  const __m128i low = KanaLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)));
  const __m128i high = KanaLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
#else
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < kWindow; ++i) mask |= static_cast<std::uint32_t>(IsKanaBlock(units[i])) << i;
  return mask;
#endif
}

// Copies kWindow code units.
inline void StoreWindow(char16_t* to, const char16_t* from) {
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8)));
#else
  for (std::size_t i = 0; i < kWindow; ++i) to[i] = from[i];
#endif
}

// Copies the `count` code units at `units` to `out` a block at a time, up to
// the first block that holds a kana; returns how many it copied (a multiple
// of the block, which is at most 64 units). Uses AVX2 where the processor has it.
std::size_t CopyKanaFreeBlocks(const char16_t* units, std::size_t count, char16_t* out);

// Position of the first code unit at or after `from` that is not kana-block,
// or text.size().
inline std::size_t FindRunEnd(std::u16string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && IsKanaBlock(text[at])) ++at;
  return at;
}

}  // namespace yamikaze::fast
