#pragma once

#include <string>
#include <string_view>

namespace yamikaze::ime {

// The hiragana of a text as full-width katakana; everything else unchanged.
std::u16string ToKatakana(std::u16string_view text);

}  // namespace yamikaze::ime
