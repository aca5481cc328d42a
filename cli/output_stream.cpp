#include "output_stream.h"

#include <unistd.h>

#include <cstring>

#include "output_wait.h"

namespace yamikaze::cli {

// What the splicer gathers before it hands bytes on (64 KB) fits, so that
// each goes to the output in one write. The buffer grows to it as bytes
// come: a line's run does not map and clear 128 KB for a few bytes.
constexpr std::size_t kStreamBuffer = 1 << 17;

OutputStream::OutputStream(std::FILE* out) : out_(out), fd_(fileno(out)) {
  if (fd_ < 0) {
    std::setvbuf(out, nullptr, _IOFBF, kStreamBuffer);
    return;
  }
  lineByLine_ = isatty(fd_) != 0;
}

OutputStream::~OutputStream() { Flush(); }

bool OutputStream::Append(std::string_view bytes) {
  if (fd_ < 0) return std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size();
  if (buffer_.size() + bytes.size() > kStreamBuffer && !Flush()) return false;
  if (bytes.size() >= kStreamBuffer) return WriteAll(fd_, bytes);  // no copy of a large piece
  buffer_.append(bytes);
  if (!lineByLine_) return true;
  const void* feed = memrchr(buffer_.data(), '\n', buffer_.size());
  if (feed == nullptr) return true;
  const auto lines = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data()) + 1;
  const bool written = WriteAll(fd_, std::string_view(buffer_).substr(0, lines));
  buffer_.erase(0, lines);
  return written;
}

bool OutputStream::Flush() {
  if (fd_ < 0) return std::fflush(out_) == 0;
  const bool written = WriteAll(fd_, buffer_);
  buffer_.clear();
  return written;
}

}  // namespace yamikaze::cli
