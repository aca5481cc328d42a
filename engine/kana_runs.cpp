#include "kana_runs.h"

#include <cstdint>

namespace yamikaze::fast {
namespace {

// Width of one scanned block: wide enough for the compiler to test it in a few
// vector instructions, short enough to waste little before a kana.
constexpr std::size_t kBlock = 64;

// Written so that the compiler tests the whole block in vector instructions:
// a fixed count, no early exit, an integer accumulator.
bool BlockHasKana(const char16_t* units) {
  std::uint16_t hits = 0;
  for (std::size_t i = 0; i < kBlock; ++i) hits |= static_cast<std::uint16_t>(IsKanaBlock(units[i]) ? 1 : 0);
  return hits != 0;
}

}  // namespace

std::size_t FindKanaByBlocks(std::u16string_view text, std::size_t from) {
  const char16_t* units = text.data();
  std::size_t at = from;
  while (at + kBlock <= text.size() && !BlockHasKana(units + at)) at += kBlock;
  while (at < text.size() && !IsKanaBlock(units[at])) ++at;
  return at;
}

}  // namespace yamikaze::fast
