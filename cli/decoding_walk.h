// Walks the bytes of an input in an encoding the filter reads but does not
// write (EUC-JP, ISO-2022-JP, UTF-16), a character at a time through the
// codec's own steps, so that the filter reads these files exactly as the
// window opens them, but strictly: the first byte that the window would
// replace stops the walk. Every character goes to the splicer to be written
// anew (unit_handing.h). Like the walks of byte_walk.h, a walk takes what it
// can of a block and leaves a character cut by its end for the next.
#pragma once

#include <string_view>

#include "byte_walk.h"
#include "kana_splicer.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/utf16.h"

namespace yamikaze::cli {

WalkResult WalkEucJp(std::string_view block, bool last, KanaSplicer& splicer);

// ISO-2022-JP is stateful: `set`, the set of the last escape sequence walked,
// goes from one block to the next. An input starts in ASCII, and so does each
// piece of it that the workers take (piece_cuts.h cuts only where it does).
WalkResult WalkIso2022Jp(std::string_view block, bool last, codec::Iso2022JpSet& set,
                         KanaSplicer& splicer);

WalkResult WalkUtf16(std::string_view block, bool last, codec::ByteOrder order,
                     KanaSplicer& splicer);

}  // namespace yamikaze::cli
