#include "utf8_splice_block.h"

#include <bit>
#include <cstdint>

#include "yamikaze/block_path.h"

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace yamikaze::cli {
namespace {

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
// The UTF-8 of the eight units at `units`, each from U+0800 on and no
// surrogate, in the 24 bytes at `out`; 28 bytes are written.
[[gnu::target("avx2")]] inline void PutEight(const char16_t* units, char* out) {
  const __m256i c = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)));
  // Each unit's three bytes in its own 32 bits, the first lowest: 1110xxxx,
  // then 10xxxxxx twice.
  const __m256i first = _mm256_srli_epi32(c, 12);
  const __m256i second = _mm256_and_si256(_mm256_slli_epi32(c, 2), _mm256_set1_epi32(0x3F00));
  const __m256i third = _mm256_and_si256(_mm256_slli_epi32(c, 16), _mm256_set1_epi32(0x3F0000));
  const __m256i lanes = _mm256_or_si256(_mm256_or_si256(first, second),
                                        _mm256_or_si256(third, _mm256_set1_epi32(0x8080E0)));
  // Four units' twelve bytes at the start of each half.
  const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                         1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i packed = _mm256_shuffle_epi8(lanes, order);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(packed, 1));
}

// The UTF-8 of the `count` units at `units` at `out`, eight at a time: one
// write of eight, whatever the count, for the common short run.
[[gnu::target("avx2")]] inline void PutRun(const char16_t* units, std::size_t count, char* out) {
  std::size_t done = 0;
  do {
    PutEight(units + done, out + 3 * done);
    done += 8;
  } while (done < count);
}

// One bit for each of the 32 units that `low` and `high` mark, their 16 each.
[[gnu::target("avx2")]] inline std::uint32_t UnitBits(__m256i low, __m256i high) {
  // Packing takes the halves in turn: their quarters back in order.
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(low, high), 0b11011000);
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

// The units of `v` that are placeholders, and those written unit by unit:
// below U+0800 but for the placeholder, or surrogates.
struct Kinds {
  __m256i placeholder, other;
};
[[gnu::target("avx2")]] inline Kinds KindsOf(__m256i v) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i top = _mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xF800)));
  const __m256i placeholder = _mm256_cmpeq_epi16(v, zero);
  return {placeholder,
          _mm256_or_si256(_mm256_andnot_si256(placeholder, _mm256_cmpeq_epi16(top, zero)),
                          _mm256_cmpeq_epi16(top, _mm256_set1_epi16(static_cast<short>(0xD800))))};
}

[[gnu::target("avx2")]] std::size_t SpliceBlockAvx2(const char16_t* units, SpliceSpan& span) {
  const Kinds low = KindsOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(units))),
              high = KindsOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + 16)));
  const std::uint32_t others = UnitBits(low.other, high.other);
  const std::size_t limit =
      others == 0 ? kSpliceBlock : static_cast<std::size_t>(std::countr_zero(others));
  std::uint32_t placeholders = UnitBits(low.placeholder, high.placeholder) &
                               static_cast<std::uint32_t>((std::uint64_t{1} << limit) - 1);
  char* out = span.to;
  const std::string_view* copy = span.copy;
  std::size_t at = 0;
  for (; placeholders != 0; placeholders &= placeholders - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(placeholders));
    PutRun(units + at, i - at, out);
    out += 3 * (i - at);
    at = i;
    const std::size_t size = copy->size();
    if (out >= span.full || size > kSpliceBlockOverrun ||
        static_cast<std::size_t>(span.readable - copy->data()) < kSpliceBlockOverrun) {
      break;
    }
    // A copy between kana is short: one move of a fixed size.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(copy->data())));
    out += size;
    ++copy;
    ++at;
  }
  if (placeholders == 0) {
    PutRun(units + at, limit - at, out);
    out += 3 * (limit - at);
    at = limit;
  }
  span.to = out;
  span.copy = copy;
  return at;
}
#endif

}  // namespace

Utf8SpliceBlock CurrentUtf8SpliceBlock() {
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
  if (fast::CurrentBlockPath() == fast::BlockPath::kAvx2) return SpliceBlockAvx2;
#endif
  return nullptr;
}

}  // namespace yamikaze::cli
