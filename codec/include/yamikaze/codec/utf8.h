// Whole texts in UTF-8, well-formed as Unicode defines it: no overlong
// forms, no surrogates, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "yamikaze/codec/decoded_text.h"
#include "yamikaze/codec/encoded_text.h"

namespace yamikaze::codec {

// Every maximal ill-formed part reads as one U+FFFD, as browsers and Qt read
// it. `offset` is added to every offset reported.
DecodedText DecodeUtf8(std::string_view bytes, std::size_t offset = 0);

// Well-formed UTF-8 read into memory of the caller's with room for one code
// unit a byte: how many units it wrote, or where the first ill-formed
// sequence starts (and nothing is to be read at `out`).
struct Utf8Reading {
  std::size_t units;
  std::optional<std::size_t> firstBad;
};
Utf8Reading ReadUtf8(std::string_view bytes, char16_t* out);

// The well-formed start of `bytes`, read as ReadUtf8 reads it, for a reader
// that takes the bytes a window at a time and leaves here the windows it
// cannot vouch for: the bytes taken, up to the first ill-formed sequence or
// the end (a sequence cut by the end stops it too), and the units written.
struct Utf8Prefix {
  std::size_t bytes;
  std::size_t units;
};
Utf8Prefix ReadUtf8Prefix(std::string_view bytes, char16_t* out);

// The offset of the first byte of the first ill-formed sequence, or nothing.
std::optional<std::size_t> FirstBadUtf8(std::string_view bytes);

// How bytes read as UTF-8, counted without decoding them.
struct Utf8Count {
  std::size_t wellFormed = 0;  // sequences of two bytes or more
  std::size_t illFormed = 0;   // maximal ill-formed parts, each one U+FFFD
  bool stopped = false;        // the count stopped before the end
};

// Stops as soon as the rest of the bytes could no longer bring `wellFormed`
// to `least` and to `ratio` times `illFormed` (each sequence beyond ASCII
// takes two bytes at least), since the caller then knows its answer.
Utf8Count CountUtf8(std::string_view bytes, std::size_t ratio, std::size_t least);

// Refused at a lone surrogate.
EncodedText EncodeUtf8(std::u16string_view text);

// For a caller that writes into memory of its own: the length of the UTF-8
// of `units`, and the UTF-8 itself, exactly that many bytes, at `out`, which
// WriteUtf8 returns the end of. At most kMostUtf8PerUnit bytes a unit, so
// that room for that many needs no Utf8Length. A lone surrogate, which a text
// decoded from UTF-8 never holds, is not refused here but takes the three
// bytes of its value.
inline constexpr std::size_t kMostUtf8PerUnit = 3;
std::size_t Utf8Length(std::u16string_view units);
char* WriteUtf8(std::u16string_view units, char* out);

}  // namespace yamikaze::codec
