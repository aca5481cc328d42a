#include "kana_runs.h"

namespace yamikaze::fast {
namespace {

// Width of one scanned block: wide enough for the compiler to test it in a few
// vector instructions, short enough to waste little before a kana.
constexpr std::size_t kBlock = 32;

bool BlockHasKana(const char16_t* units) {
  bool any = false;
  for (std::size_t i = 0; i < kBlock; ++i) any |= IsKanaBlock(units[i]);
  return any;
}

}  // namespace

std::size_t FindKana(std::u16string_view text, std::size_t from) {
  const char16_t* units = text.data();
  std::size_t at = from;
  while (at + kBlock <= text.size() && !BlockHasKana(units + at)) at += kBlock;
  while (at < text.size() && !IsKanaBlock(units[at])) ++at;
  return at;
}

std::size_t FindRunEnd(std::u16string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && IsKanaBlock(text[at])) ++at;
  return at;
}

}  // namespace yamikaze::fast
