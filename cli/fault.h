// What stops the filter: the first fault in the order of the text. The
// filter writes what it converted before it (all of it, or nothing with
// --whole) and then the fault's one line.
#pragma once

#include <cstddef>

namespace yamikaze::cli {

struct Fault {
  enum class Kind {
    kCannotOpen,    // an input: `input`, errno in `error`
    kCannotRead,    // the same
    kBadByte,       // `input` holds an invalid character at `offset`
    kUnencodable,   // `character` has no code in the output encoding
    kOutputFailed,  // the output (or the spool of --whole): errno in `error`
    kOutOfMemory,
  };
  Kind kind;
  std::size_t input = 0;   // index of the input among those named
  std::size_t offset = 0;  // of the invalid character's first byte in that input
  char32_t character = 0;
  int error = 0;
};

}  // namespace yamikaze::cli
