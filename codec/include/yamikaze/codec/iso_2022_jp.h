// Texts in ISO-2022-JP, as mail and old files hold them: seven-bit bytes,
// with escape sequences switching between ASCII (ESC ( B), JIS X 0201 Roman
// (ESC ( J), its katakana (ESC ( I) and JIS X 0208 (ESC $ @, ESC $ B).
#pragma once

#include <cstddef>
#include <string_view>

#include "yamikaze/codec/decoded_text.h"

namespace yamikaze::codec {

// Whether the bytes are seven-bit and switch to JIS X 0208 at least once.
bool LooksLikeIso2022Jp(std::string_view bytes);

// An unknown escape, a byte above 0x7F and a pair that makes no character
// read as U+FFFD. `offset` is added to every offset reported.
DecodedText DecodeIso2022Jp(std::string_view bytes, std::size_t offset = 0);

}  // namespace yamikaze::codec
