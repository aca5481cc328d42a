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

// The steps of a reading, for a reader that walks the bytes as they come.
// The sets an escape sequence switches to; Unknown: one this reader does not
// know, whose bytes it cannot tell apart. A text starts in Ascii.
enum class Iso2022JpSet { Ascii, Roman, Katakana, JisX0208, JisX0213Plane1, Unknown };

inline constexpr unsigned char kIso2022JpEscape = 0x1B;

// The escape sequence at `at`, an ESC: its length and the set it switches
// to; a length of 0 when the ESC starts no escape sequence (intermediate
// bytes 0x20..0x2F, then a final byte 0x30..0x7E) within `bytes`. The
// sequences this reader knows are 3 or 4 bytes long.
struct Iso2022JpEscape {
  std::size_t length;
  Iso2022JpSet set;
};
Iso2022JpEscape Iso2022JpEscapeAt(std::string_view bytes, std::size_t at);

// Whether the set's characters are pairs of graphic bytes (0x21..0x7E).
constexpr bool Iso2022JpPairs(Iso2022JpSet set) {
  return set == Iso2022JpSet::JisX0208 || set == Iso2022JpSet::JisX0213Plane1;
}

// The character of the graphic byte `first` (with `second`, in a set of
// pairs) in `set`, or 0 when it makes none.
char16_t Iso2022JpCharacter(Iso2022JpSet set, unsigned char first, unsigned char second = 0);

// A byte above 0x7F, a pair that makes no character (JIS X 0213's own
// characters among them) and an ESC that starts no escape sequence read as
// U+FFFD. An escape sequence this reader does not know reads as one U+FFFD
// with the text it introduces up to the next control byte; each further run
// of that text up to the next known escape is one more. `offset` is added to
// every offset reported.
DecodedText DecodeIso2022Jp(std::string_view bytes, std::size_t offset = 0);

}  // namespace yamikaze::codec
