// Texts in ISO-2022-JP, as mail and old files hold them: seven-bit bytes,
// with escape sequences switching between ASCII (ESC ( B), JIS X 0201 Roman
// (ESC ( J), its katakana (ESC ( I), JIS X 0208 (ESC $ @, ESC $ B) and, as
// ISO-2022-JP-2004 writes it, JIS X 0213's first plane (ESC $ ( Q, and its
// 2000 edition's ESC $ ( O), read where it shares JIS X 0208's rows.
#pragma once

#include <cstddef>
#include <string_view>

#include "yamikaze/codec/decoded_text.h"

namespace yamikaze::codec {

// Whether the bytes are seven-bit and switch to JIS X 0208 or JIS X 0213 at
// least once.
bool LooksLikeIso2022Jp(std::string_view bytes);

// A byte above 0x7F, a pair that makes no character (JIS X 0213's own
// characters among them) and an ESC that starts no escape sequence read as
// U+FFFD. An escape sequence this reader does not know reads as one U+FFFD
// with the text it introduces up to the next control byte; each further run
// of that text up to the next known escape is one more. `offset` is added to
// every offset reported.
DecodedText DecodeIso2022Jp(std::string_view bytes, std::size_t offset = 0);

}  // namespace yamikaze::codec
