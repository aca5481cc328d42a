// The checks of utf8_window.h, one for each block path that has one, inline
// for the walks that check window after window.
#pragma once

#include <bit>
#include <cstdint>

#include "utf8_window.h"
#include "yamikaze/block_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace yamikaze::cli::window {

// The window from four masks of its bytes (bit i for byte i): `high`, bytes
// 80..FF; `continuation`, 80..BF; `lead`, E1..EC, EE and EF; `kana`, the
// leads of U+3041..U+30FF and U+FF61..U+FF9F where they are well-formed.
inline Utf8Window FromMasks(std::uint64_t high, std::uint64_t continuation, std::uint64_t lead,
                            std::uint64_t kana) {
  // Each lead wants continuation bytes in its next two places and nowhere else.
  const std::uint64_t wanted = lead << 1 | lead << 2;
  const std::uint64_t errors = (high & ~continuation & ~lead) | (continuation ^ wanted);
  std::uint32_t plain =
      errors == 0 ? kUtf8Window : static_cast<std::uint32_t>(std::countr_zero(errors));
  // A character cut by the first error, or by the window's end, is left out.
  if (plain >= 1 && (lead >> (plain - 1) & 1) != 0) {
    plain -= 1;
  } else if (plain >= 2 && (lead >> (plain - 2) & 1) != 0) {
    plain -= 2;
  }
  const std::uint64_t inside =
      plain == kUtf8Window ? ~std::uint64_t{0} : (std::uint64_t{1} << plain) - 1;
  return {plain, kana & inside};
}

// The four masks of a part of a window, its first byte in bit 0.
struct PartMasks {
  std::uint64_t high, continuation, lead, kana;
};

#if defined(__SSE2__)
// The masks of the 16 bytes at `bytes`. Bytes compare as signed: 80..BF is
// -128..-65, E1..EF is -31..-17. The kana's bytes after their leads are
// continuation bytes wherever the window vouches for them: a third byte is
// 81..BF where it is no 80, A1..BF where it is above A0 and 80..9F below.
inline PartMasks MasksSse2(const unsigned char* bytes) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
  const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2));
  const auto byte = [](int value) { return _mm_set1_epi8(static_cast<char>(value)); };
  const auto is = [&byte](__m128i x, int value) { return _mm_cmpeq_epi8(x, byte(value)); };
  const auto within = [](__m128i x, int low, int high) {  // low <= x <= high, signed
    return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  const __m128i continuation = _mm_cmplt_epi8(v, byte(0xC0));
  const __m128i lead = _mm_andnot_si128(is(v, 0xED), within(v, 0xE1 - 256, 0xEF - 256));
  const __m128i aboveA0 = _mm_cmpgt_epi8(third, byte(0xA0)),
                belowA0 = _mm_cmplt_epi8(third, byte(0xA0));
  // E3 81 81..BF, E3 82..83 any; EF BD A1..BF, EF BE 80..9F.
  const __m128i hiragana = _mm_or_si128(_mm_andnot_si128(is(third, 0x80), is(next, 0x81)),
                                        within(next, 0x82 - 256, 0x83 - 256));
  const __m128i halfWidth =
      _mm_or_si128(_mm_and_si128(is(next, 0xBD), aboveA0), _mm_and_si128(is(next, 0xBE), belowA0));
  const __m128i kana =
      _mm_or_si128(_mm_and_si128(is(v, 0xE3), hiragana), _mm_and_si128(is(v, 0xEF), halfWidth));
  const auto bits = [](__m128i x) { return static_cast<std::uint64_t>(_mm_movemask_epi8(x)); };
  return {bits(v), bits(continuation), bits(lead), bits(kana)};
}

inline Utf8Window CheckSse2(const unsigned char* bytes) {
  PartMasks all{};
  for (std::size_t part = 0; part < kUtf8Window / 16; ++part) {
    const PartMasks masks = MasksSse2(bytes + 16 * part);
    all.high |= masks.high << 16 * part;
    all.continuation |= masks.continuation << 16 * part;
    all.lead |= masks.lead << 16 * part;
    all.kana |= masks.kana << 16 * part;
  }
  return FromMasks(all.high, all.continuation, all.lead, all.kana);
}
#endif

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
[[gnu::target("avx2")]] inline __m256i Byte256(int value) {
  return _mm256_set1_epi8(static_cast<char>(value));
}

// low <= x <= high, signed.
[[gnu::target("avx2")]] inline __m256i Within256(__m256i x, int low, int high) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(x, Byte256(low - 1)),
                          _mm256_cmpgt_epi8(Byte256(high + 1), x));
}

[[gnu::target("avx2")]] inline std::uint64_t Bits256(__m256i x) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
}

// MasksSse2 on 32 bytes at once.
[[gnu::target("avx2")]] inline PartMasks MasksAvx2(const unsigned char* bytes) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 1));
  const __m256i continuation = _mm256_cmpgt_epi8(Byte256(0xC0), v);
  const __m256i lead = _mm256_andnot_si256(_mm256_cmpeq_epi8(v, Byte256(0xED)),
                                           Within256(v, 0xE1 - 256, 0xEF - 256));
  const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 2));
  const __m256i aboveA0 = _mm256_cmpgt_epi8(third, Byte256(0xA0)),
                belowA0 = _mm256_cmpgt_epi8(Byte256(0xA0), third);
  const __m256i hiragana =
      _mm256_or_si256(_mm256_andnot_si256(_mm256_cmpeq_epi8(third, Byte256(0x80)),
                                          _mm256_cmpeq_epi8(next, Byte256(0x81))),
                      Within256(next, 0x82 - 256, 0x83 - 256));
  const __m256i halfWidth =
      _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(next, Byte256(0xBD)), aboveA0),
                      _mm256_and_si256(_mm256_cmpeq_epi8(next, Byte256(0xBE)), belowA0));
  const __m256i kana =
      _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(v, Byte256(0xE3)), hiragana),
                      _mm256_and_si256(_mm256_cmpeq_epi8(v, Byte256(0xEF)), halfWidth));
  return {Bits256(v), Bits256(continuation), Bits256(lead), Bits256(kana)};
}

[[gnu::target("avx2")]] inline Utf8Window CheckAvx2(const unsigned char* bytes) {
  const PartMasks low = MasksAvx2(bytes), high = MasksAvx2(bytes + 32);
  return FromMasks(low.high | high.high << 32, low.continuation | high.continuation << 32,
                   low.lead | high.lead << 32, low.kana | high.kana << 32);
}
#endif

}  // namespace yamikaze::cli::window
