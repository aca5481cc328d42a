// Texts in EUC-JP: ASCII, JIS X 0208 in two bytes of 0xA1..0xFE, half-width
// katakana behind 0x8E. JIS X 0212 (behind 0x8F) has no table here: each
// such character reads as U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "yamikaze/codec/decoded_text.h"

namespace yamikaze::codec {

// One step of the reading: the character at `at` of `size` bytes, or (not
// `read`) the bytes that read as one U+FFFD. It looks at no more than
// kEucJpLongest bytes from `at`, so that a reader of bytes as they come can
// wait for them.
struct EucJpStep {
  char16_t c;
  std::size_t length;
  bool read = true;
};
inline constexpr std::size_t kEucJpLongest = 3;  // a JIS X 0212 character
EucJpStep EucJpStepAt(const unsigned char* bytes, std::size_t size, std::size_t at);

// An invalid pair reads as one U+FFFD; an ASCII byte after its first byte is
// read on its own. `offset` is added to every offset reported.
DecodedText DecodeEucJp(std::string_view bytes, std::size_t offset = 0);

// The offset of the first byte that does not read as EUC-JP, or nothing.
std::optional<std::size_t> FirstBadEucJp(std::string_view bytes);

}  // namespace yamikaze::codec
