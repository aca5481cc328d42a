/*
 * Searches for line feed bytes, forwards from a given place or backwards from the end, and tests
 * each against its encoding before taking the offset after it as a cut. A rejected feed sends the
 * search on to the next one. Zero can mean no cut because a real one is at least 1.
 */
#include "piece_cuts.h"

#include <string.h>  // memrchr

#include <cstring>

namespace yamikaze::cli {
namespace {

constexpr std::string_view kToAscii = "\x1B(B";

// Whether a cut just after the line feed at `feed` is safe in `encoding`.
bool CutsAfter(Encoding encoding, std::string_view held, std::size_t feed, std::size_t heldOffset) {
  switch (encoding) {
    case Encoding::Utf16Le:
      // In 41 00 0A 00 at heldOffset 0 the feed is at 2 and the cut at 4; at an odd offset, 0A is
      // another unit's high byte.
      return (heldOffset + feed) % 2 == 0 && feed + 1 < held.size() && held[feed + 1] == '\0';
    case Encoding::Utf16Be:
    case Encoding::Utf16:
      // A feed at index 0 has its 00 byte before held, so it cannot be confirmed and is refused.
      return (heldOffset + feed) % 2 == 1 && feed > 0 && held[feed - 1] == '\0';
    case Encoding::Iso2022Jp: {
      const std::string_view before = held.substr(0, feed);
      return before.ends_with(kToAscii) ||
             (before.ends_with('\r') && before.substr(0, feed - 1).ends_with(kToAscii));
    }
    default:
      return true;
  }
}

// The offset of the cut itself: just after the line feed, and after its
// second byte in UTF-16LE.
std::size_t CutOf(Encoding encoding, std::size_t feed) {
  return feed + (encoding == Encoding::Utf16Le ? 2 : 1);
}

}  // namespace

std::size_t FirstCut(Encoding encoding, std::string_view held, std::size_t from, std::size_t to,
                     std::size_t heldOffset) {
  for (std::size_t at = from; at < to;) {
    const void* found = std::memchr(held.data() + at, '\n', to - at);
    if (found == nullptr) return 0;
    const auto feed = static_cast<std::size_t>(static_cast<const char*>(found) - held.data());
    // A UTF-16LE feed at to - 1 would cut at to + 1, beyond the range, so it is passed over.
    if (CutsAfter(encoding, held, feed, heldOffset) && CutOf(encoding, feed) <= to)
      return CutOf(encoding, feed);
    at = feed + 1;
  }
  return 0;
}

std::size_t LastCut(Encoding encoding, std::string_view held, std::size_t heldOffset) {
  for (std::size_t end = held.size(); end > 0;) {
    const void* found = memrchr(held.data(), '\n', end);
    if (found == nullptr) return 0;
    const auto feed = static_cast<std::size_t>(static_cast<const char*>(found) - held.data());
    if (CutsAfter(encoding, held, feed, heldOffset) && CutOf(encoding, feed) <= held.size())
      return CutOf(encoding, feed);
    end = feed;
  }
  return 0;
}

}  // namespace yamikaze::cli
