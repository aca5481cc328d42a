#include "katakana.h"

namespace yamikaze::ime {

std::u16string ToKatakana(std::u16string_view text) {
  // ぁ (U+3041) to ゖ (U+3096) and the iteration marks ゝゞ (U+309D, U+309E)
  // stand 0x60 below their katakana.
  constexpr char16_t kOffset = 0x60;
  std::u16string katakana(text);
  for (char16_t& c : katakana)
    if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) c += kOffset;
  return katakana;
}

}  // namespace yamikaze::ime
