// UTF-8 to and from the engine's UTF-16, for the C interface: decoding is
// strict and names where the first invalid sequence starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace yamikaze::library {

// The text as UTF-16 into `out`; or the byte offset of the first sequence
// that is not UTF-8 (a stray or missing continuation byte, an overlong form,
// an encoded surrogate, a code point above U+10FFFF, a cut-off last sequence).
std::optional<std::size_t> DecodeUtf8(std::string_view bytes, std::u16string& out);

// The length of the UTF-8 of `units`.
std::size_t Utf8Length(std::u16string_view units);

// Writes the UTF-8 of `units`, exactly Utf8Length(units) bytes, at `out`.
void EncodeUtf8(std::u16string_view units, char* out);

}  // namespace yamikaze::library
