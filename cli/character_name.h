// How the filter's messages name a character: by its code, U+3094, and as
// itself where it shows as itself on a line of text.
#pragma once

#include <string>

namespace yamikaze::cli {

// "U+3094": four hex digits at least, in capitals.
std::string CodeOf(char32_t character);

// Whether the character shows as itself: not a control, a format character
// (such as the marks of writing direction), a combining mark (which would sit
// on the quote before it), a variation selector, a surrogate or a
// noncharacter, which a message names by code alone.
bool ShowsAsItself(char32_t character);

// The character in UTF-8, as the messages are written.
std::string Utf8Of(char32_t character);

}  // namespace yamikaze::cli
