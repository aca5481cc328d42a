// Where an input may be cut into pieces that convert on their own: just
// after a line feed, where no character and no kana run goes on and a reader
// of the encoding starts afresh.
// - UTF-8, code page 932, EUC-JP: after any line feed byte, which no
//   character of theirs holds.
// - UTF-16: after the unit U+000A, at an even offset of the input.
// - ISO-2022-JP, which is stateful: only after an escape to ASCII followed
//   by the line feed (ESC ( B LF, or ESC ( B CR LF), as mail writes the end
//   of every line that switched, so that the set there is known to be ASCII.
//   A text that never switches back so is read serially.
#pragma once

#include <cstddef>
#include <string_view>

#include "encoding.h"

namespace yamikaze::cli {

// Cuts in `held`, whose first byte is at `heldOffset` in the input: the
// offset just after the first cut within [from, to), or 0 when there is none;
// and just after the last cut of all, or 0. Only bytes of `held` are looked
// at, so a cut whose bytes start before it is not found.
std::size_t FirstCut(Encoding encoding, std::string_view held, std::size_t from, std::size_t to,
                     std::size_t heldOffset);
std::size_t LastCut(Encoding encoding, std::string_view held, std::size_t heldOffset);

}  // namespace yamikaze::cli
