/*
 * The one routine here copies a stretch of text without kana in blocks of 64 code units, using
 * AVX2. It loads and tests a whole block before storing any of it, and its count tells the walk
 * where to go on.
 */
#include "kana_runs.h"

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
#include <immintrin.h>

namespace yamikaze::fast {
namespace {

// Sse2Blocks::KanaLanes on 16 lanes.
[[gnu::target("avx2")]] inline __m256i KanaLanesAvx2(__m256i v) {
  // Subtracting first + 0x8000 puts the range at the bottom of the signed scale: 0x3041 becomes
  // -32768 and 0x30FF becomes -32578, both below the bound of 191 - 32768 = -32577, while 0x3040
  // wraps to 32767 and fails.
  const __m256i kanaFirst = _mm256_set1_epi16(static_cast<short>(0x3041 + 0x8000));
  const __m256i kanaCount = _mm256_set1_epi16(static_cast<short>(0x30FF - 0x3041 + 1 - 0x8000));
  const __m256i halfWidthFirst = _mm256_set1_epi16(static_cast<short>(0xFF61 - 0x10000 + 0x8000));
  const __m256i halfWidthCount =
      _mm256_set1_epi16(static_cast<short>(0xFF9F - 0xFF61 + 1 - 0x8000));
  return _mm256_or_si256(_mm256_cmpgt_epi16(kanaCount, _mm256_sub_epi16(v, kanaFirst)),
                         _mm256_cmpgt_epi16(halfWidthCount, _mm256_sub_epi16(v, halfWidthFirst)));
}

}  // namespace

[[gnu::target("avx2")]] std::size_t Avx2Blocks::CopyKanaFreeBlocks(const char16_t* units,
                                                                   std::size_t count,
                                                                   char16_t* out) {
  constexpr std::size_t kStride = 64;
  std::size_t at = 0;
  // Fewer than 64 units at the end are left to the caller.
  for (; at + kStride <= count; at += kStride) {
    const auto* from = reinterpret_cast<const __m256i*>(units + at);
    const __m256i a = _mm256_loadu_si256(from);
    const __m256i b = _mm256_loadu_si256(from + 1);
    const __m256i c = _mm256_loadu_si256(from + 2);
    const __m256i d = _mm256_loadu_si256(from + 3);
    const __m256i kana = _mm256_or_si256(_mm256_or_si256(KanaLanesAvx2(a), KanaLanesAvx2(b)),
                                         _mm256_or_si256(KanaLanesAvx2(c), KanaLanesAvx2(d)));
    // testz gives 1 only when no lane is set.
    if (!_mm256_testz_si256(kana, kana)) break;
    auto* to = reinterpret_cast<__m256i*>(out + at);
    _mm256_storeu_si256(to, a);
    _mm256_storeu_si256(to + 1, b);
    _mm256_storeu_si256(to + 2, c);
    _mm256_storeu_si256(to + 3, d);
  }
  return at;
}

}  // namespace yamikaze::fast
#endif
