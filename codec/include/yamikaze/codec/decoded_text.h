// What a decoder makes of bytes: the text, with U+FFFD for every sequence it
// could not read, how many those were and where the first one starts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace yamikaze::codec {

struct DecodedText {
  std::u16string text;
  std::size_t replaced = 0;             // sequences read as U+FFFD
  std::optional<std::size_t> firstBad;  // offset of the first one's first byte

  // The sequence at `offset` could not be read.
  void Replace(std::size_t offset) {
    text += u'\uFFFD';
    CountReplaced(offset);
  }

  // The same, for a decoder that writes the U+FFFD into `text` itself.
  void CountReplaced(std::size_t offset) {
    if (replaced++ == 0) firstBad = offset;
  }
};

}  // namespace yamikaze::codec
