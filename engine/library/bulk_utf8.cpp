#include "bulk_utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "yamikaze/block_path.h"

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
#include <immintrin.h>
#endif

// Builds with a vector path have the windows; others (WebAssembly among
// them) read and write through the codec alone.
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
#define YAMIKAZE_HAVE_UTF8_WINDOWS 1
#endif

namespace yamikaze::library {
namespace {

#if defined(YAMIKAZE_HAVE_UTF8_WINDOWS)

// Bytes the codec reads where a window fails: enough that one four-byte
// character or ill-formed byte costs one call, and few enough that the
// windows take over again soon.
constexpr std::size_t kScalarStretch = 64;

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

using Shuffle = std::array<std::uint8_t, 16>;  // a byte shuffle of one 16-byte lane
constexpr std::uint8_t kCleared = 0x80;        // a shuffle's index that writes a zero

// For each set of character starts among eight bytes (bit k: a character
// starts at byte k), the shuffle that gathers their units, unit k at bytes
// 2k and 2k + 1 of the lane, to the lane's front.
constexpr std::array<Shuffle, 256> GatherUnits() {
  std::array<Shuffle, 256> table{};
  for (unsigned starts = 0; starts < 256; ++starts) {
    Shuffle& shuffle = table[starts];
    shuffle.fill(kCleared);
    unsigned to = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if ((starts >> k & 1) == 0) continue;
      shuffle[to++] = static_cast<std::uint8_t>(2 * k);
      shuffle[to++] = static_cast<std::uint8_t>(2 * k + 1);
    }
  }
  return table;
}

// For four units, each in four bytes of the lane its first byte first, and
// indexed by bit k (unit k needs two bytes or more) and bit 4 + k (three),
// the shuffle that gathers each unit's bytes to the lane's front.
constexpr std::array<Shuffle, 256> GatherBytes() {
  std::array<Shuffle, 256> table{};
  for (unsigned lengths = 0; lengths < 256; ++lengths) {
    Shuffle& shuffle = table[lengths];
    shuffle.fill(kCleared);
    unsigned to = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned length = 1 + (lengths >> k & 1) + (lengths >> (4 + k) & 1);
      for (unsigned b = 0; b < length; ++b) shuffle[to++] = static_cast<std::uint8_t>(4 * k + b);
    }
  }
  return table;
}

constexpr std::array<Shuffle, 256> kGatherUnits = GatherUnits();
constexpr std::array<Shuffle, 256> kGatherBytes = GatherBytes();

// The vector reader: runs of windows, the codec for a stretch where a window
// fails and for the last bytes. The windows of a run are one stride apart
// whatever they hold, so that the next window's load waits on nothing of this
// one's; a window that takes a character whose last bytes lie past it
// carries the mask of those bytes (bit k: the next window's byte k) to the next.
// `windows` reads windows from `at` on while they hold what they take, and
// returns where the first one that does not starts.
struct ReadState {
  std::size_t at;
  char16_t* to;
  std::uint32_t carried;
};
using ReadWindows = void (*)(const unsigned char* bytes, std::size_t size, ReadState& state);

codec::Utf8Reading ReadInWindows(std::string_view text, char16_t* out, ReadWindows windows) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  ReadState state{0, out, 0};
  while (true) {
    state.carried = 0;
    windows(bytes, size, state);
    std::size_t at = state.at + static_cast<std::size_t>(std::popcount(state.carried));
    char16_t*& to = state.to;
    const std::size_t stretch = std::min(size - at, kScalarStretch);
    const codec::Utf8Prefix prefix = codec::ReadUtf8Prefix(text.substr(at, stretch), to);
    to += prefix.units;
    if (at + prefix.bytes == size) return {static_cast<std::size_t>(to - out), std::nullopt};
    // A sequence the stretch holds whole (four bytes at most), or that the
    // text's end cuts, is ill-formed; one cut by the stretch's end is read
    // again from its start.
    if (prefix.bytes + 4 <= stretch || at + stretch == size) return {0, at + prefix.bytes};
    state.at = at + prefix.bytes;
  }
}

// The vector writer likewise, a run of windows of a fixed number of units
// and the codec for a window that holds a surrogate and for the last units.
using WriteWindows = std::size_t (*)(const char16_t* units, std::size_t size, std::size_t at,
                                     char*& out);

char* WriteInWindows(std::u16string_view units, char* out, std::size_t window_units,
                     WriteWindows windows) {
  const char16_t* const data = units.data();
  const std::size_t size = units.size();
  std::size_t at = 0;
  while (true) {
    at = windows(data, size, at, out);
    // Less than two windows left: the codec writes them, whatever stopped the run.
    if (size - at < 2 * window_units) return codec::WriteUtf8(units.substr(at), out);
    // The codec's part ends past the low half of a pair that it would cut.
    std::size_t end = at + window_units;
    if (IsHighSurrogate(data[end - 1]) && IsLowSurrogate(data[end])) ++end;
    out = codec::WriteUtf8(units.substr(at, end - at), out);
    at = end;
  }
}

#endif  // YAMIKAZE_HAVE_UTF8_WINDOWS

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
constexpr std::size_t kAvx2Window = 32;                  // bytes a window starts characters in
constexpr std::size_t kAvx2ReadReach = kAvx2Window + 2;  // and bytes it reads
constexpr std::size_t kAvx2WriteWindow = 16;             // units a window writes
constexpr std::size_t kAvx2WriteSlack = 12;  // a last lane's 16 bytes less its 4 at least

[[gnu::target("avx2")]] inline __m256i Bytes256(int value) {
  return _mm256_set1_epi8(static_cast<char>(value));
}

[[gnu::target("avx2")]] inline std::uint32_t Bits256(__m256i x) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
}

// low <= x <= high, bytes compared as signed (80..FF as -128..-1).
[[gnu::target("avx2")]] inline __m256i Within256(__m256i x, int low, int high) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(x, Bytes256(low - 1)),
                          _mm256_cmpgt_epi8(Bytes256(high + 1), x));
}

// One bit a 32-bit lane.
[[gnu::target("avx2")]] inline unsigned DwordBits256(__m256i x) {
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(x)));
}

[[gnu::target("avx2")]] inline __m256i Load256(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

[[gnu::target("avx2")]] inline __m128i Load128(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

[[gnu::target("avx2")]] inline void Store128(void* at, __m128i x) {
  _mm_storeu_si128(static_cast<__m128i*>(at), x);
}

// Two lanes' shuffles from one table.
[[gnu::target("avx2")]] inline __m256i Shuffles256(const std::array<Shuffle, 256>& table,
                                                   unsigned low, unsigned high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load128(table[low].data())),
                                 Load128(table[high].data()), 1);
}

// The unit of a character starting at each of 16 bytes `first`, with the
// bytes after each in `second` and `third`: ASCII, or two or three bytes by
// the lead; a continuation byte's is of no use.
[[gnu::target("avx2")]] inline __m256i UnitsAvx2(__m128i first, __m128i second, __m128i third) {
  const __m256i lead = _mm256_cvtepu8_epi16(first);
  const __m256i low6 = _mm256_set1_epi16(0x3F);
  const __m256i next = _mm256_and_si256(_mm256_cvtepu8_epi16(second), low6);
  const __m256i last = _mm256_and_si256(_mm256_cvtepu8_epi16(third), low6);
  const __m256i two =
      _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(lead, _mm256_set1_epi16(0x1F)), 6), next);
  // The shift by 12 drops the lead's E of itself.
  const __m256i three = _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi16(lead, 12), _mm256_slli_epi16(next, 6)), last);
  const __m256i isTwo = _mm256_cmpgt_epi16(lead, _mm256_set1_epi16(0xBF));
  const __m256i isThree = _mm256_cmpgt_epi16(lead, _mm256_set1_epi16(0xDF));
  return _mm256_blendv_epi8(_mm256_blendv_epi8(lead, two, isTwo), three, isThree);
}

// Writes the units of the starts among 16 bytes (bits 0..15 of `starts`).
[[gnu::target("avx2")]] inline char16_t* GatherAvx2(__m256i units, std::uint32_t starts,
                                                    char16_t* out) {
  const unsigned low = starts & 0xFF, high = starts >> 8 & 0xFF;
  const __m256i gathered = _mm256_shuffle_epi8(units, Shuffles256(kGatherUnits, low, high));
  Store128(out, _mm256_castsi256_si128(gathered));
  out += std::popcount(low);
  Store128(out, _mm256_extracti128_si256(gathered, 1));
  return out + std::popcount(high);
}

// The 32 bytes at `bytes` (34 readable), if every character starting in them
// is ASCII, two bytes, or three with a lead E1..EC, EE or EF (whose second
// byte may be any continuation byte), and the bytes `carried` from the window
// before are its only continuation bytes without a lead; else nothing is
// written and `carried` stays.
[[gnu::target("avx2")]] inline bool ReadWindowAvx2(const unsigned char* bytes, char16_t*& out,
                                                   std::uint32_t& carried) {
  const __m256i first = Load256(bytes);
  const std::uint32_t high = Bits256(first);
  const std::uint32_t continuation = Bits256(_mm256_cmpgt_epi8(Bytes256(0xC0), first));
  const std::uint32_t two = Bits256(Within256(first, 0xC2 - 256, 0xDF - 256));
  const std::uint32_t three = Bits256(_mm256_andnot_si256(
      _mm256_cmpeq_epi8(first, Bytes256(0xED)), Within256(first, 0xE1 - 256, 0xEF - 256)));
  // Each lead wants continuation bytes in its next one or two places and
  // nowhere else, the two bytes past the window included.
  const std::uint64_t wanted = static_cast<std::uint64_t>(two | three) << 1 |
                               static_cast<std::uint64_t>(three) << 2 | carried;
  const std::uint32_t past = ((bytes[kAvx2Window] & 0xC0) == 0x80 ? 1u : 0u) |
                             ((bytes[kAvx2Window + 1] & 0xC0) == 0x80 ? 2u : 0u);
  const std::uint32_t wantedPast = static_cast<std::uint32_t>(wanted >> 32);
  if ((high & ~continuation & ~two & ~three) != 0 ||
      continuation != static_cast<std::uint32_t>(wanted) || (wantedPast & ~past) != 0) {
    return false;
  }
  const __m256i second = Load256(bytes + 1), third = Load256(bytes + 2);
  const std::uint32_t starts = ~continuation;
  out = GatherAvx2(UnitsAvx2(_mm256_castsi256_si128(first), _mm256_castsi256_si128(second),
                             _mm256_castsi256_si128(third)),
                   starts, out);
  out =
      GatherAvx2(UnitsAvx2(_mm256_extracti128_si256(first, 1), _mm256_extracti128_si256(second, 1),
                           _mm256_extracti128_si256(third, 1)),
                 starts >> 16, out);
  carried = wantedPast;
  return true;
}

// Eight units, each widened to four bytes its UTF-8 first, and gathered.
[[gnu::target("avx2")]] inline char* EncodeEightAvx2(__m128i units, char* out) {
  const __m256i unit = _mm256_cvtepu16_epi32(units);
  const __m256i low6 = _mm256_set1_epi32(0x3F);
  const __m256i last = _mm256_and_si256(unit, low6);
  const __m256i middle = _mm256_and_si256(_mm256_srli_epi32(unit, 6), low6);
  const __m256i two =
      _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(unit, 6), _mm256_slli_epi32(last, 8)),
                      _mm256_set1_epi32(0x80C0));
  const __m256i three =
      _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(unit, 12), _mm256_slli_epi32(middle, 8)),
                      _mm256_or_si256(_mm256_slli_epi32(last, 16), _mm256_set1_epi32(0x8080E0)));
  const __m256i twoOrMore = _mm256_cmpgt_epi32(unit, _mm256_set1_epi32(0x7F));
  const __m256i threeBytes = _mm256_cmpgt_epi32(unit, _mm256_set1_epi32(0x7FF));
  const __m256i bytes =
      _mm256_blendv_epi8(_mm256_blendv_epi8(unit, two, twoOrMore), three, threeBytes);
  const unsigned more = DwordBits256(twoOrMore), most = DwordBits256(threeBytes);
  const unsigned low = (more & 0xF) | (most & 0xF) << 4, high = more >> 4 | (most >> 4) << 4;
  const __m256i gathered = _mm256_shuffle_epi8(bytes, Shuffles256(kGatherBytes, low, high));
  Store128(out, _mm256_castsi256_si128(gathered));
  out += 4 + std::popcount(low);
  Store128(out, _mm256_extracti128_si256(gathered, 1));
  return out + 4 + std::popcount(high);
}

// The 16 units at `units`, if none is a surrogate.
[[gnu::target("avx2")]] inline bool WriteWindowAvx2(const char16_t* units, char*& out) {
  const __m256i unit = Load256(units);
  if (_mm256_testz_si256(unit, _mm256_set1_epi16(static_cast<short>(0xFF80)))) {
    Store128(out,
             _mm_packus_epi16(_mm256_castsi256_si128(unit), _mm256_extracti128_si256(unit, 1)));
    out += kAvx2WriteWindow;
    return true;
  }
  const __m256i surrogate =
      _mm256_cmpeq_epi16(_mm256_and_si256(unit, _mm256_set1_epi16(static_cast<short>(0xF800))),
                         _mm256_set1_epi16(static_cast<short>(0xD800)));
  if (!_mm256_testz_si256(surrogate, surrogate)) return false;
  out = EncodeEightAvx2(_mm256_castsi256_si128(unit), out);
  out = EncodeEightAvx2(_mm256_extracti128_si256(unit, 1), out);
  return true;
}

[[gnu::target("avx2")]] void ReadWindowsAvx2(const unsigned char* bytes, std::size_t size,
                                             ReadState& state) {
  std::size_t at = state.at;
  char16_t* to = state.to;
  std::uint32_t carried = state.carried;
  while (size - at >= kAvx2ReadReach && ReadWindowAvx2(bytes + at, to, carried)) at += kAvx2Window;
  state = {at, to, carried};
}

// A window may write up to kAvx2WriteSlack bytes past its own, which the
// units after it overwrite, one byte each at least: the run stops where
// fewer follow.
[[gnu::target("avx2")]] std::size_t WriteWindowsAvx2(const char16_t* units, std::size_t size,
                                                     std::size_t at, char*& out) {
  char* to = out;
  while (size - at >= kAvx2WriteWindow + kAvx2WriteSlack && WriteWindowAvx2(units + at, to)) {
    at += kAvx2WriteWindow;
  }
  out = to;
  return at;
}
#endif

}  // namespace

codec::Utf8Reading ReadUtf8Bulk(std::string_view bytes, char16_t* out) {
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
  if (fast::CurrentBlockPath() == fast::BlockPath::kAvx2) {
    return ReadInWindows(bytes, out, ReadWindowsAvx2);
  }
#endif
  return codec::ReadUtf8(bytes, out);
}

char* WriteUtf8Bulk(std::u16string_view units, char* out) {
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
  if (fast::CurrentBlockPath() == fast::BlockPath::kAvx2) {
    return WriteInWindows(units, out, kAvx2WriteWindow, WriteWindowsAvx2);
  }
#endif
  return codec::WriteUtf8(units, out);
}

}  // namespace yamikaze::library
