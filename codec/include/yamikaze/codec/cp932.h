// Whole texts in code page 932, through the one table of cp932_table.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "yamikaze/codec/decoded_text.h"
#include "yamikaze/codec/encoded_text.h"

namespace yamikaze::codec {

// A lead byte whose pair makes no code reads as one U+FFFD; the byte after
// it is taken into that pair unless it is ASCII, which is read on its own,
// as browsers and iconv -c keep it. A lead byte at the end is one U+FFFD.
// `offset` is added to every offset reported.
DecodedText DecodeCp932(std::string_view bytes, std::size_t offset = 0);

// The offset of the first byte that does not read as code page 932, or nothing.
std::optional<std::size_t> FirstBadCp932(std::string_view bytes);

// The text with the code Windows writes for each character; refused at the
// first code unit that has none (a surrogate, or a character outside the
// code page).
EncodedText EncodeCp932(std::u16string_view text);

}  // namespace yamikaze::codec
