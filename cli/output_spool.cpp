#include "output_spool.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>

#include "output_wait.h"

namespace yamikaze::cli {
namespace {

// A temporary file in `folder`, unlinked at once: it vanishes with the
// process whatever happens.
std::FILE* OpenUnnamedTemporaryFile(const std::string& folder) {
  std::string path = folder + "/yamikaze-convert-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return nullptr;
  unlink(path.c_str());
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) close(fd);
  return file;
}

// $TMPDIR, or /tmp.
std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// Copies the rest of `from` to `to` block by block.
bool CopyBlocks(std::FILE* from, int to) {
  std::string block(1 << 16, '\0');
  for (;;) {
    const std::size_t count = std::fread(block.data(), 1, block.size(), from);
    if (count < block.size() && std::ferror(from)) return false;  // errno tells why
    if (!WriteAll(to, std::string_view(block).substr(0, count))) return false;
    if (count < block.size()) return true;
  }
}

}  // namespace

OutputSpool::OutputSpool() : folder_(TemporaryFolder()) {}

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
  file_ = OpenUnnamedTemporaryFile(folder_);
  if (file_ == nullptr) return false;
  const bool written = std::fwrite(memory_.data(), 1, memory_.size(), file_) == memory_.size();
  std::string().swap(memory_);
  return written;
}

bool OutputSpool::Finish() {
  return file_ == nullptr || (std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0);
}

// An output without a descriptor (a stream in memory) is written through stdio.
bool OutputSpool::CopyThroughStdio(std::FILE* out) {
  if (file_ == nullptr)
    return std::fwrite(memory_.data(), 1, memory_.size(), out) == memory_.size() &&
           std::fflush(out) == 0;
  std::string block(1 << 16, '\0');
  for (;;) {
    const std::size_t count = std::fread(block.data(), 1, block.size(), file_);
    if (count < block.size() && std::ferror(file_)) return false;  // errno tells why
    if (std::fwrite(block.data(), 1, count, out) != count) return false;
    if (count < block.size()) return std::fflush(out) == 0;
  }
}

// The kernel copies the file to the output itself where it can, without a
// pass through this process. A full non-blocking output is waited on.
bool OutputSpool::CopyTo(std::FILE* out) {
  if (std::fflush(out) != 0) return false;
  const int fd = fileno(out);
  if (fd < 0) return CopyThroughStdio(out);
  if (file_ == nullptr) return WriteAll(fd, memory_);
  off_t offset = 0;
  for (;;) {
    const ssize_t sent = sendfile(fd, fileno(file_), &offset, 1 << 30);
    if (sent == 0) return true;
    if (sent > 0 || errno == EINTR) continue;
    if (errno == EAGAIN) {
      WaitUntilWritable(fd);
      continue;
    }
    if (offset > 0 || (errno != EINVAL && errno != ENOSYS)) return false;
    return CopyBlocks(file_, fd);  // an output sendfile cannot write to
  }
}

}  // namespace yamikaze::cli
