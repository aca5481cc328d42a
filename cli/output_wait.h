// Writing to an output that a reader may have left non-blocking (a pipe set
// O_NONBLOCK by the program at its other end): where it is full, the write
// waits until it has room, as it would on a blocking output, instead of
// failing with EAGAIN.
#pragma once

#include <string_view>

namespace yamikaze::cli {

// Waits until `fd` takes bytes again (or has failed: the next write tells).
void WaitUntilWritable(int fd);

// Writes all of `bytes` to `fd`. False with errno when that fails.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace yamikaze::cli
