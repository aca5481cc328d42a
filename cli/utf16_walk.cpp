/*
 * Walks a block of UTF-16 unit by unit, handing each valid character to the splicer and stopping
 * at the first unpaired surrogate.
 */
#include "decoding_walk.h"
#include "unit_handing.h"

namespace yamikaze::cli {

WalkResult WalkUtf16(std::string_view block, bool last, codec::ByteOrder order,
                     KanaSplicer& splicer) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  UnitHanding hand(block, splicer);
  std::size_t at = 0;
  while (at < size) {
    const std::size_t left = size - at;
    // Half a unit is an error only when the block is the last; otherwise it is left out of the
    // bytes taken.
    if (left < 2) return last ? hand.Refuse(at) : hand.Done(at);
    const char16_t unit = codec::Utf16UnitAt(bytes + at, order);
    if (codec::IsHighSurrogate(unit)) {
      if (left < 4) return last ? hand.Refuse(at) : hand.Done(at);
      const char16_t low = codec::Utf16UnitAt(bytes + at + 2, order);
      if (!codec::IsLowSurrogate(low)) return hand.Refuse(at);
      // The low half is checked first, so a high surrogate never reaches the splicer alone.
      hand.Unit(at, at + 2, unit);
      hand.Unit(at + 2, at + 4, low);
      at += 4;
      continue;
    }
    if (codec::IsLowSurrogate(unit)) return hand.Refuse(at);
    if (unit == 0)
      hand.Nul(at, at + 2);
    else
      hand.Unit(at, at + 2, unit);
    at += 2;
  }
  return hand.Done(at);
}

}  // namespace yamikaze::cli
