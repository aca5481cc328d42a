// Which encoding a file's bytes are in, decided before they are read, by
// rules taken in this order:
// 1. A byte-order mark decides: UTF-8, UTF-16LE, UTF-16BE. The mark is not
//    part of the text.
// 2. A NUL byte (outside UTF-16) means the file is no text: a picture, a
//    program, an archive.
// 3. Seven-bit bytes that switch to JIS X 0208 by an escape are ISO-2022-JP.
// 4. Valid UTF-8 with a character beyond ASCII is UTF-8, unless its UTF-8
//    reading holds only two-byte characters (U+0080..U+07FF, never Japanese)
//    and the bytes are also valid code page 932: then they are half-width
//    katakana, far more common in this tool's files than accented Latin
//    letters alone (ﾈｺ, C8 BA, is also Ⱥ).
// 5. Bytes that are not valid UTF-8 but hold eight well-formed UTF-8
//    characters beyond ASCII for each ill-formed part are UTF-8 with a few
//    stray bytes, which read as U+FFFD: Shift_JIS fails as UTF-8 at almost
//    every character.
// 6. Otherwise code page 932, unless the bytes are not valid code page 932
//    but valid EUC-JP, or valid both ways with EUC-JP's hiragana making up a
//    quarter of their two-byte characters (at least two): a Shift_JIS text
//    that reads as EUC-JP at all is half-width katakana, which EUC-JP reads
//    as kanji, never as hiragana. Only a choice of EUC-JP counts as a guess:
//    any even run of half-width katakana is valid EUC-JP, and telling the
//    user so at every such file would tell nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "yamikaze/codec/file_encoding.h"

namespace yamikaze::codec {

struct Detection {
  FileEncoding encoding;
  std::size_t markSize = 0;  // bytes of the byte-order mark
  bool guessed = false;      // the bytes read in another encoding as well (rules 4 to 6),
  FileEncoding alternative = FileEncoding::NotText;  // this one
};

Detection DetectEncoding(std::string_view bytes);

}  // namespace yamikaze::codec
