// The C interface's UTF-8, read and written a window at a time on the block
// path that conversions take (yamikaze/block_path.h). Japanese text is ASCII
// and three-byte characters that alternate every few dozen bytes, where a
// branch per character mispredicts; a window of 32 bytes (or 16 units) that
// holds only one- to three-byte characters is checked and converted by vector
// instructions without a branch per character. Whatever else a window holds
// (four-byte characters, the E0 and ED leads, surrogates, ill-formed bytes,
// the text's last bytes) goes through the codec's scalar code, so that every
// path gives the same bytes as the codec. Only the AVX2 path has windows: SSE2
// has no byte shuffle to gather a window's characters with, so it, the scalar
// path and WebAssembly take the codec's code throughout.
#pragma once

#include <string_view>

#include "yamikaze/codec/utf8.h"

namespace yamikaze::library {

// As codec::ReadUtf8: room at `out` for one unit a byte.
codec::Utf8Reading ReadUtf8Bulk(std::string_view bytes, char16_t* out);

// As codec::WriteUtf8: room at `out` for the result, and nothing written past it.
char* WriteUtf8Bulk(std::u16string_view units, char* out);

}  // namespace yamikaze::library
