// Which encoding a file's bytes are in, decided before they are read, by
// rules taken in this order:
// 1. A byte-order mark decides: UTF-8, UTF-16LE, UTF-16BE. The mark is not
//    part of the text.
// 2. A NUL byte (outside UTF-16) means the file is no text: a picture, a
//    program, an archive.
// 3. Seven-bit bytes that switch to JIS X 0208 or JIS X 0213 by an escape
//    are ISO-2022-JP.
// 4. Seven-bit bytes read alike in every encoding: code page 932.
// 5. The readings that decode the file: UTF-8, when its bytes are valid
//    UTF-8 or hold at least eight well-formed sequences beyond ASCII and
//    three for each ill-formed part (UTF-8 with a few damaged bytes, which
//    read as U+FFFD: Shift_JIS and EUC-JP fail as UTF-8 at almost every other
//    character); code page 932 and EUC-JP when every byte reads.
// 6. One reading: that one. None: code page 932, with what does not read
//    replaced. Several: the one whose text looks most like Japanese
//    (text_look.h), judged on the file's first 64 KB; a guess unless it
//    looks clearly better than the next: by 2 per character beyond ASCII and
//    6 in all (three full-width commas 、、、 against Shift_JIS's ｡｢｡｢｡｢).
#pragma once

#include <cstddef>
#include <string_view>

#include "yamikaze/codec/file_encoding.h"

namespace yamikaze::codec {

struct Detection {
  FileEncoding encoding;
  std::size_t markSize = 0;  // bytes of the byte-order mark
  bool guessed = false;      // another reading looked nearly as right (rule 6):
  FileEncoding alternative = FileEncoding::NotText;  // the best of the others
  // The encodings that read every byte of the file: those a user may choose
  // to read it in instead. Among UTF-8, Shift_JIS and EUC-JP, or the mark's
  // encoding alone, or ISO-2022-JP alone; empty for a file that is no text.
  EncodingSet readable{};
};

Detection DetectEncoding(std::string_view bytes);

}  // namespace yamikaze::codec
