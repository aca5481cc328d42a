#include "kana_run_handover.h"

#include <bit>

#include "utf8_window_masks.h"
#include "yamikaze/block_path.h"

namespace yamikaze::cli {
namespace {

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
// The code units of the eight three-byte characters at `bytes` at `units`;
// reads 28 bytes.
[[gnu::target("avx2")]] inline void PutEightUnits(const char* bytes, char16_t* units) {
  const __m256i both = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 12)), 1);
  // Each character's three bytes in its own 32 bits, the first lowest.
  const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1,
                                         2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i w = _mm256_shuffle_epi8(both, order);
  const __m256i c = _mm256_or_si256(
      _mm256_slli_epi32(_mm256_and_si256(w, _mm256_set1_epi32(0x0F)), 12),
      _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(w, 2), _mm256_set1_epi32(0xFC0)),
                      _mm256_and_si256(_mm256_srli_epi32(w, 16), _mm256_set1_epi32(0x3F))));
  // Four units in the low 64 bits of each half, then the two halves together.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(c, c), 0b1000);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(units), _mm256_castsi256_si128(packed));
}

// Hands over the kana whose leads are the bits of `kana`, counted from `at`.
[[gnu::target("avx2")]] inline void HandOverRuns(const char* block, std::size_t at,
                                                 std::uint64_t kana, KanaSplicer::Cursor& cursor,
                                                 std::size_t& from) {
  std::uint64_t starts = kana & ~(kana << 3);      // no kana just before
  const std::uint64_t ends = kana & ~(kana >> 3);  // no kana just after
  KanaSplicer::Cursor out = cursor;
  std::size_t next = from;
  for (; starts != 0; starts &= starts - 1) {
    const auto start = static_cast<unsigned>(std::countr_zero(starts));
    const auto end = static_cast<unsigned>(std::countr_zero(ends >> start)) + start;
    const std::size_t lead = at + start, count = (end - start) / 3 + 1;
    out.CopyThenRun(block + next, lead - next);
    std::size_t done = 0;
    do {
      PutEightUnits(block + lead + 3 * done, out.unit + done);
      done += 8;
    } while (done < count);
    out.unit += count;
    next = at + end + 3;
  }
  cursor = out;
  from = next;
}

[[gnu::target("avx2")]] std::size_t WalkAvx2(const char* block, std::size_t size, std::size_t at,
                                             KanaSplicer::Cursor& cursor, std::size_t& from) {
  KanaSplicer::Cursor out = cursor;
  std::size_t next = from;
  while (size - at >= kKanaRunReach) {
    const Utf8Window window = window::CheckAvx2(reinterpret_cast<const unsigned char*>(block) + at);
    if (window.plain == 0) break;
    if (window.kanaLeads != 0) HandOverRuns(block, at, window.kanaLeads, out, next);
    at += window.plain;
  }
  cursor = out;
  from = next;
  return at;
}
#endif

}  // namespace

KanaRunWalk CurrentKanaRunWalk() {
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
  if (fast::CurrentBlockPath() == fast::BlockPath::kAvx2) return WalkAvx2;
#endif
  return nullptr;
}

}  // namespace yamikaze::cli
