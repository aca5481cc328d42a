// Shrinks a failing input to a minimal one: removes ever smaller stretches of
// code units (or bytes) while the input still fails, so a failure reads as a
// few kana.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace yamikaze::testing {

// `Text` is a std::u16string or a std::string; `fails` takes the candidate.
template <typename Text, typename Fails>
Text ShrinkFailingInput(Text input, const Fails& fails) {
  for (std::size_t stretch = input.size() / 2; stretch >= 1; stretch /= 2) {
    for (std::size_t at = 0; at + stretch <= input.size();) {
      Text candidate = input.substr(0, at) + input.substr(at + stretch);
      if (fails(candidate)) {
        input = std::move(candidate);
      } else {
        at += stretch;
      }
    }
  }
  return input;
}

// The code units of a text in hexadecimal, for inputs that do not print.
inline std::string CodeUnits(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    char unit[8];
    std::snprintf(unit, sizeof unit, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

}  // namespace yamikaze::testing
