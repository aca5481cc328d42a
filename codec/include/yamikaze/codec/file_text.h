// A text file's bytes read as its text: the encoding decided by
// encoding_detection.h, the byte-order mark dropped, unreadable bytes
// replaced and counted. The window and the page open files through this.
#pragma once

#include <string_view>

#include "yamikaze/codec/decoded_text.h"
#include "yamikaze/codec/encoding_detection.h"

namespace yamikaze::codec {

struct FileText {
  Detection detection;
  DecodedText decoded;  // offsets count from the file's first byte, the mark included
};

// A file that is no text has an empty text.
FileText ReadFileText(std::string_view bytes);

// The same file read in the encoding the user chose instead (one of those
// Detection::readable names, or any other): no guess, and that encoding's
// byte-order mark, where the file starts with it, is no part of the text.
FileText ReadFileTextAs(std::string_view bytes, FileEncoding encoding);

}  // namespace yamikaze::codec
