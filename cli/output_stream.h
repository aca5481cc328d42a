// The filter's output as it is converted, the way iconv, sed and tr write:
// through a buffer, handed on whenever the filter would wait for input, and
// line by line when the output is a terminal, so that someone watching sees
// each line as soon as it is complete. A full non-blocking output is waited
// on (output_wait.h).
#pragma once

#include <cstdio>
#include <string>

#include "output_sink.h"

namespace yamikaze::cli {

class OutputStream final : public OutputSink {
 public:
  // Writes to the descriptor of `out`, which must have had no output yet;
  // through stdio only when `out` has no descriptor.
  explicit OutputStream(std::FILE* out);
  // Hands on what is still buffered: what was converted stays written even
  // when memory ran out after it.
  ~OutputStream() override;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  bool Append(std::string_view bytes) override;
  bool Flush() override;

 private:
  std::FILE* out_;
  int fd_;  // -1: through stdio
  bool lineByLine_ = false;
  std::string buffer_;
};

}  // namespace yamikaze::cli
