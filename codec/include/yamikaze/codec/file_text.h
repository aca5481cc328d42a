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

}  // namespace yamikaze::codec
