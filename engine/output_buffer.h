// Writes converted text straight into the caller's string. The string is kept
// longer than what has been written, so that short pieces can be stored as
// whole vectors and the cursor moved on by their true length; the destructor
// cuts the string back to what was written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace yamikaze::fast {

class OutputBuffer {
 public:
  // Code units past the requested room that a whole-vector store may overwrite.
  static constexpr std::size_t kSlack = 32;

  explicit OutputBuffer(std::u16string& out)
      : out_(out), cursor_(out.data() + out.size()), limit_(cursor_) {}
  ~OutputBuffer() { out_.resize(Written()); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Where the next `n` code units go; the kSlack units after them are writable too.
  [[gnu::always_inline]] char16_t* Room(std::size_t n) {
    if (n + kSlack > static_cast<std::size_t>(limit_ - cursor_)) Grow(n);
    return cursor_;
  }

  // Takes the next `n` code units written at Room() as part of the text.
  void Advance(std::size_t n) { cursor_ += n; }

  // How many code units have been written, and the text from `position` on.
  std::size_t Written() const { return static_cast<std::size_t>(cursor_ - out_.data()); }
  std::u16string_view Since(std::size_t position) const {
    return std::u16string_view(out_.data() + position, Written() - position);
  }

  void Append(const char16_t* units, std::size_t n) {
    if (n == 0) return;  // `units` may then be null, which memcpy does not allow
    std::memcpy(Room(n), units, n * sizeof(char16_t));
    cursor_ += n;
  }

 private:
  // Room beyond what is asked, up to kMaxHeadroom, so that short requests
  // seldom grow the string, but a huge one is not zero-filled far past its
  // end. (The string's capacity itself grows geometrically.) The cursor and
  // the end of the room are kept as pointers, which the walk's inner loops
  // read and move without going through the string.
  static constexpr std::size_t kMaxHeadroom = std::size_t{1} << 16;
  // Within a large capacity where what is asked fits there: a long result
  // reserved for its text then stays in the block the caller reserved. A
  // small string grows as before, its headroom sparing it further growths.
  [[gnu::noinline]] void Grow(std::size_t n) {
    const std::size_t written = Written();
    const std::size_t needed = written + n + kSlack;
    const std::size_t wanted = needed + std::min(out_.size(), kMaxHeadroom);
    const std::size_t capacity = out_.capacity();
    out_.resize(wanted > capacity && needed <= capacity && capacity >= kMaxHeadroom ? capacity
                                                                                    : wanted);
    cursor_ = out_.data() + written;
    limit_ = out_.data() + out_.size();
  }

  std::u16string& out_;
  char16_t* cursor_;  // where the next unit goes
  char16_t* limit_;   // the end of the string's room
};

}  // namespace yamikaze::fast
