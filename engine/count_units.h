// Counting one code unit in a text, which the run converter does to know how
// far a stage may make a long run grow.
#pragma once

#include <cstddef>
#include <string_view>

namespace yamikaze::fast {

// How many times `unit` occurs in `text`. In blocks of a fixed size, which
// compilers turn into vector compares without being asked.
inline std::size_t CountOf(std::u16string_view text, char16_t unit) {
  constexpr std::size_t kBlock = 32;
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + kBlock <= text.size(); at += kBlock) {
    unsigned inBlock = 0;
    for (std::size_t i = 0; i < kBlock; ++i) inBlock += text[at + i] == unit ? 1u : 0u;
    count += inBlock;
  }
  for (; at < text.size(); ++at) count += text[at] == unit ? 1 : 0;
  return count;
}

}  // namespace yamikaze::fast
