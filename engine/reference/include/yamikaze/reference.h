// The literal pipeline: every stage as its sequence of whole-text ReplaceAll
// passes, in its order. Slow, and kept apart from the engine as the oracle the
// fast engine is checked against; only tests, fuzz targets and benchmarks
// link it.
#pragma once

#include <string>
#include <string_view>

namespace yamikaze::reference {

// Replaces every occurrence of `find`, scanning left to right without overlap;
// nothing inserted is looked at again. An empty `find` changes nothing.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view find,
                          std::u16string_view with);

std::u16string Convert(std::u16string_view text);
std::u16string Zenkanaka(std::u16string_view source);
std::u16string betsukana(std::u16string_view source);
std::u16string KanaToKan(std::u16string_view source);
std::u16string Juui(std::u16string_view source);

}  // namespace yamikaze::reference
