// A text converted through StreamingConverter in pieces of one size, as a
// reader of a file or a pipe hands it over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "yamikaze/engine.h"

namespace yamikaze::testing {

inline std::u16string ConvertInPieces(std::u16string_view text, std::size_t pieceSize) {
  StreamingConverter streaming;
  std::u16string out;
  for (std::size_t at = 0; at < text.size(); at += pieceSize)
    streaming.Feed(text.substr(at, pieceSize), out);
  streaming.Finish(out);
  return out;
}

}  // namespace yamikaze::testing
