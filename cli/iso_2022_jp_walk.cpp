#include "decoding_walk.h"
#include "unit_handing.h"

namespace yamikaze::cli {
namespace {

using codec::Iso2022JpSet;

// The escape sequences the codec knows are at most this long: an ESC with
// fewer bytes after it than that, all intermediate, may still become one.
constexpr std::size_t kLongestEscape = 4;

constexpr bool IsGraphic(unsigned char b) { return b >= 0x21 && b <= 0x7E; }

bool MayBecomeAnEscape(std::string_view rest) {
  if (rest.size() >= kLongestEscape) return false;
  for (std::size_t k = 1; k < rest.size(); ++k)
    if (rest[k] < 0x20 || rest[k] > 0x2F) return false;
  return true;
}

}  // namespace

WalkResult WalkIso2022Jp(std::string_view block, bool last, Iso2022JpSet& set,
                         KanaSplicer& splicer) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  UnitHanding hand(block, splicer);
  std::size_t at = 0;
  while (at < size) {
    const unsigned char b = bytes[at];
    if (b == codec::kIso2022JpEscape) {
      const codec::Iso2022JpEscape escape = codec::Iso2022JpEscapeAt(block, at);
      if (escape.length == 0 && !last && MayBecomeAnEscape(block.substr(at))) return hand.Done(at);
      // The window reads an unknown set's text as U+FFFD: here it stops.
      if (escape.length == 0 || escape.set == Iso2022JpSet::Unknown) return hand.Refuse(at);
      hand.Skip(at, at + escape.length);
      set = escape.set;
      at += escape.length;
    } else if (b >= 0x80) {
      return hand.Refuse(at);
    } else if (!IsGraphic(b)) {
      ++at;  // line ends and controls in every set, copied
    } else if (codec::Iso2022JpPairs(set)) {
      if (at + 1 == size) return last ? hand.Refuse(at) : hand.Done(at);
      const unsigned char second = bytes[at + 1];
      const char16_t c = IsGraphic(second) ? codec::Iso2022JpCharacter(set, b, second) : 0;
      if (c == 0) return hand.Refuse(at);
      hand.Unit(at, at + 2, c);
      at += 2;
    } else {
      const char16_t c = codec::Iso2022JpCharacter(set, b);
      if (c == 0) return hand.Refuse(at);
      if (c != b) hand.Unit(at, at + 1, c);  // else its byte is copied
      ++at;
    }
  }
  return hand.Done(at);
}

}  // namespace yamikaze::cli
