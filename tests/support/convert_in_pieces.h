// A text converted through StreamingConverter in pieces, as a reader of a
// file or a pipe hands it over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "yamikaze/engine.h"

namespace yamikaze::testing {

// Feeds `text` to `streaming` in pieces of the sizes `nextSize()` gives in
// turn (a size of 0 feeds an empty piece), then finishes the text; returns
// everything `streaming` gave. The converter is then ready for another text.
template <typename NextSize>
std::u16string ConvertInPieces(StreamingConverter& streaming, std::u16string_view text,
                               NextSize&& nextSize) {
  std::u16string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t size = nextSize();
    streaming.Feed(text.substr(at, size), out);
    at += size;
  }
  streaming.Finish(out);
  return out;
}

// The same in pieces of one size, through a converter of its own.
inline std::u16string ConvertInPieces(std::u16string_view text, std::size_t pieceSize) {
  StreamingConverter streaming;
  return ConvertInPieces(streaming, text, [pieceSize] { return pieceSize; });
}

}  // namespace yamikaze::testing
