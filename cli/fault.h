// What stops the filter: the first fault in the order of the text. The
// filter writes what it converted before it (all of it, or nothing with
// --whole) and then the fault's one line.
#pragma once

#include <cstddef>
#include <string>

namespace yamikaze::cli {

// Bytes of the input from a bad UTF-8 byte on that tell whether the input
// reads as code page 932 instead: as many whatever the reads were. A fault
// keeps one more, which tells whether the input ends within that reach.
inline constexpr std::size_t kHintReach = 256;
inline constexpr std::size_t kTailKept = kHintReach + 1;

struct Fault {
  enum class Kind {
    kCannotOpen,       // an input: `input`, errno in `error`
    kCannotRead,       // the same
    kBadByte,          // `input` holds an invalid character at `offset`
    kNoByteOrderMark,  // `input`, read as UTF-16 in the order its mark names, has none
    kUnencodable,      // `character` has no code in the output encoding
    kOutputFailed,     // the output (or the spool of --whole): errno in `error`
    kOutOfMemory,
  };
  Kind kind;
  std::size_t input = 0;   // index of the input among those named
  std::size_t offset = 0;  // of the invalid character's first byte in that input, from 0
  char32_t character = 0;
  int error = 0;
  std::string tail{};  // kBadByte: the input from `offset` on, kTailKept bytes or all it has left
};

}  // namespace yamikaze::cli
