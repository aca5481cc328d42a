#include "output_stream.h"

#include <unistd.h>

namespace yamikaze::cli {

// What the splicer gathers before it hands bytes on (64 KB) fits, so that
// each goes to the output in one write.
constexpr std::size_t kStreamBuffer = 1 << 17;

OutputStream::OutputStream(std::FILE* out) : out_(out) {
  const int fd = fileno(out);
  std::setvbuf(out, nullptr, fd >= 0 && isatty(fd) ? _IOLBF : _IOFBF, kStreamBuffer);
}

bool OutputStream::Append(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size();
}

bool OutputStream::Flush() { return std::fflush(out_) == 0; }

}  // namespace yamikaze::cli
