// What the add-on does to the text that an input method hands the
// application, in standard C++ with no fcitx5 type, so that it is tested by
// itself: a commit becomes exactly its conversion, and a preedit the
// conversion of its whole text, cut back into the input method's pieces.
//
// Both go through a UTF-8 conversion of the library's C interface's shape;
// the add-on passes yamikaze_convert_utf8_alloc, a test a stand-in that fails.
// Whatever fails (invalid UTF-8, no memory) gives no result, and the caller
// keeps the original text: the user then gets what was typed, never less.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "yamikaze/yamikaze.h"

namespace yamikaze::fcitx5 {

using ConvertUtf8 = yamikaze_status (*)(const char* text, size_t length, char** result,
                                        size_t* result_length, size_t* error_offset);

// The conversion of a committed string, or nothing when it fails.
std::optional<std::string> ConvertedCommit(std::string_view text,
                                           ConvertUtf8 convert = yamikaze_convert_utf8_alloc);

// A preedit as the input method shows it: its pieces (each with a format of
// its own, which the caller keeps by index) and the cursor, a byte offset
// into their joined text or -1 for none.
struct Preedit {
  std::vector<std::string> pieces;
  int cursor = -1;
};

// The preedit that shows what would be committed: the pieces joined are the
// conversion of the original pieces joined. A place in the original (a
// piece's end, the cursor) goes to the end of the conversion of the text
// before it, as far as that is the start of the whole conversion: a reading
// cut in two may convert otherwise in part, and the place then stays before
// what the rest of the reading changes. So every piece keeps the conversion
// of its own text where the conversion allows. Nothing when a conversion
// fails or the cursor lies outside the text or inside a character.
std::optional<Preedit> ConvertedPreedit(const Preedit& preedit,
                                        ConvertUtf8 convert = yamikaze_convert_utf8_alloc);

}  // namespace yamikaze::fcitx5
