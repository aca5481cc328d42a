#include "output_spool.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>

namespace yamikaze::cli {
namespace {

// A temporary file in $TMPDIR (or /tmp), unlinked at once: it vanishes with
// the process whatever happens.
std::FILE* OpenUnnamedTemporaryFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/yamikaze-convert-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return nullptr;
  unlink(path.c_str());
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

OutputSpool::~OutputSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

bool OutputSpool::Append(std::string_view bytes) {
  if (file_ == nullptr && memory_.size() + bytes.size() <= kInMemory) {
    // Room for all of it at once: no copies as it grows, and untouched pages cost nothing.
    if (memory_.capacity() < kInMemory) memory_.reserve(kInMemory);
    memory_.append(bytes);
    return true;
  }
  if (file_ == nullptr && !Spill()) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool OutputSpool::Spill() {
  file_ = OpenUnnamedTemporaryFile();
  if (file_ == nullptr) return false;
  const bool written = std::fwrite(memory_.data(), 1, memory_.size(), file_) == memory_.size();
  std::string().swap(memory_);
  return written;
}

bool OutputSpool::Finish() {
  return file_ == nullptr || (std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0);
}

bool OutputSpool::CopyTo(std::FILE* out) {
  if (file_ == nullptr)
    return std::fwrite(memory_.data(), 1, memory_.size(), out) == memory_.size() &&
           std::fflush(out) == 0;
  if (std::fflush(out) != 0) return false;
  // The kernel copies the file to the output itself where it can, without a
  // pass through this process.
  off_t offset = 0;
  for (;;) {
    const ssize_t sent = sendfile(fileno(out), fileno(file_), &offset, 1 << 30);
    if (sent == 0) return true;
    if (sent > 0 || errno == EINTR) continue;
    if (offset > 0 || (errno != EINVAL && errno != ENOSYS)) return false;
    break;  // an output sendfile cannot write to: copied block by block below
  }
  std::string block(1 << 16, '\0');
  for (;;) {
    const std::size_t count = std::fread(block.data(), 1, block.size(), file_);
    if (count < block.size() && std::ferror(file_)) return false;  // errno tells why
    if (std::fwrite(block.data(), 1, count, out) != count) return false;
    if (count < block.size()) break;
  }
  return std::fflush(out) == 0;
}

}  // namespace yamikaze::cli
