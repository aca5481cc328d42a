// What an encoder makes of a text: its bytes, or the position of the first
// code unit the encoding cannot hold. Nothing is ever substituted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace yamikaze::codec {

struct EncodedText {
  std::string bytes;                            // empty when refused
  std::optional<std::size_t> firstUnencodable;  // in code units
};

}  // namespace yamikaze::codec
