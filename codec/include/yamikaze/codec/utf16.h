// Texts in UTF-16, as files hold them behind a byte-order mark.
#pragma once

#include <cstddef>
#include <string_view>

#include "yamikaze/codec/decoded_text.h"

namespace yamikaze::codec {

enum class ByteOrder { LittleEndian, BigEndian };

// A lone surrogate, and an odd byte at the end, read as U+FFFD. `offset` is
// added to every offset reported.
DecodedText DecodeUtf16(std::string_view bytes, ByteOrder order, std::size_t offset = 0);

}  // namespace yamikaze::codec
