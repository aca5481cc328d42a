// Walks the bytes of an input, checking that each character is valid in its
// encoding, and hands them to a KanaSplicer: the kana as code units for the
// engine, everything else as bytes to copy. Only the kana are decoded.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "kana_splicer.h"

namespace yamikaze::cli {

struct WalkResult {
  std::size_t taken;  // bytes walked; the rest, a character cut by the end, waits for more
  std::optional<std::size_t> badByte;  // offset in the block of the first byte of an invalid
                                       // character, everything before it handed over
};

// What the walk hands to the engine as code units: the kana only, when the
// output is in the input's encoding, or every character beyond ASCII, when
// the output is in another one and must be written anew.
enum class Handover { Kana, BeyondAscii };

// Walks one block of an input; `last` says no more bytes follow, so a
// character cut by the end of the block is invalid.
WalkResult WalkUtf8(std::string_view block, bool last, Handover handover, KanaSplicer& splicer);

// The same in code page 932. A character that has several codes is handed
// over as a code unit when its code is not the one Windows writes, so that it
// comes out with that one.
WalkResult WalkCp932(std::string_view block, bool last, Handover handover, KanaSplicer& splicer);

}  // namespace yamikaze::cli
