/*
 * Repeats write until no bytes remain, sleeping in poll whenever the descriptor is full.
 */
#include "output_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace yamikaze::cli {

void WaitUntilWritable(int fd) {
  pollfd poll_fd{fd, POLLOUT, 0};
  // A signal can interrupt the endless wait (-1), which then starts over.
  while (poll(&poll_fd, 1, -1) < 0 && errno == EINTR) {
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written >= 0) {
      // After a short write, say 3 of 10 bytes, the other 7 go next.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitUntilWritable(fd);
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace yamikaze::cli
