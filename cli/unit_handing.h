// Hands the characters of a block decoded from an encoding the filter does
// not write to a KanaSplicer: bytes that are their own character in ASCII as
// bytes to copy, every other character as its code unit, and bytes that are
// no character (an escape sequence) not at all, so that the engine sees the
// decoded text and nothing else.
#pragma once

#include <cstddef>
#include <string_view>

#include "byte_walk.h"
#include "kana_splicer.h"

namespace yamikaze::cli {

class UnitHanding {
 public:
  // Each character takes at most one call of the splicer and one copy before
  // it, of at least a byte each: StartBlock makes room for that.
  UnitHanding(std::string_view block, KanaSplicer& splicer) : block_(block), splicer_(splicer) {
    splicer.StartBlock(block);
  }

  // The character at [at, next) goes to the engine as `unit`.
  void Unit(std::size_t at, std::size_t next, char16_t unit) {
    CopyUpTo(at);
    splicer_.Unit(unit);
    from_ = next;
  }

  // The character at [at, next) is U+0000, which the splicer keeps for its
  // placeholders: it goes as a copied NUL byte.
  void Nul(std::size_t at, std::size_t next) {
    static constexpr char kNul[32] = {};  // a short copy may be read 32 bytes far
    CopyUpTo(at);
    splicer_.Copy(kNul, 1);
    from_ = next;
  }

  // The bytes at [at, next) make no character.
  void Skip(std::size_t at, std::size_t next) {
    CopyUpTo(at);
    from_ = next;
  }

  WalkResult Done(std::size_t taken) {
    CopyUpTo(taken);
    return {taken, std::nullopt};
  }

  // The character at `at` is invalid: what comes before it is handed over.
  WalkResult Refuse(std::size_t at) {
    CopyUpTo(at);
    return {at, at};
  }

 private:
  void CopyUpTo(std::size_t at) {
    if (at > from_) splicer_.Copy(block_.data() + from_, at - from_);
    from_ = at;
  }

  std::string_view block_;
  KanaSplicer& splicer_;
  std::size_t from_ = 0;  // start of the bytes not yet handed over
};

}  // namespace yamikaze::cli
