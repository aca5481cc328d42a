/*
 * Steps through a block of EUC-JP, passing over bytes below 0x80 and handing over each longer
 * character with its byte range, until a byte does not read or the block ends.
 */
#include "decoding_walk.h"
#include "unit_handing.h"
#include "yamikaze/codec/euc_jp.h"

namespace yamikaze::cli {

WalkResult WalkEucJp(std::string_view block, bool last, KanaSplicer& splicer) {
  constexpr unsigned char kJisX0212Shift = 0x8F;
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  UnitHanding hand(block, splicer);
  std::size_t at = 0;
  while (at < size) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    // The step looks at one byte more, two after SS3.
    const std::size_t reach = bytes[at] == kJisX0212Shift ? codec::kEucJpLongest : 2;
    // While more input may come, a lone lead byte at the end stays untaken for the next block; in
    // the last block it goes to the step as it is.
    if (!last && size - at < reach) return hand.Done(at);
    const codec::EucJpStep step = codec::EucJpStepAt(bytes, size, at);
    if (!step.read) return hand.Refuse(at);
    hand.Unit(at, at + step.length, step.c);
    at += step.length;
  }
  return hand.Done(at);
}

}  // namespace yamikaze::cli
