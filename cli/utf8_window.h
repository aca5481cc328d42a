// Checking UTF-8 a window of bytes at a time. Japanese text is almost all
// ASCII and three-byte characters, so the walk asks for each window how far it
// holds nothing else, and where its kana start; what the window cannot
// vouch for (two- and four-byte characters, E0 and ED leads, invalid bytes, the
// end of a block) the walk checks character by character.
//
// The check comes in one function per block path (SSE2, AVX2); the scalar
// path has none and walks every character. Each path gives the same result.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yamikaze::cli {

// Bytes looked at by one check, and the two after them that it also reads.
inline constexpr std::size_t kUtf8Window = 64;
inline constexpr std::size_t kUtf8WindowReach = kUtf8Window + 2;

struct Utf8Window {
  // Bytes from the window's start that are ASCII or well-formed three-byte
  // characters with leads E1..EC, EE or EF, ending at a character boundary; 0
  // when the first character is anything else.
  std::uint32_t plain;
  // Bit i set, for i < plain, where a kana starts (yamikaze/kana_block.h).
  std::uint64_t kanaLeads;
};

// Checks the kUtf8WindowReach bytes at `bytes`, whose first starts a character.
using Utf8WindowCheck = Utf8Window (*)(const unsigned char* bytes);

// The check of the block path that conversions take (yamikaze/block_path.h),
// so that one choice, the processor's or a test's, sets the engine and the
// walk alike; none (nullptr) on the scalar path.
Utf8WindowCheck CurrentUtf8WindowCheck();

}  // namespace yamikaze::cli
