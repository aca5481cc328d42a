// The filter's output as it is converted, the way iconv, sed and tr write:
// through the stream's buffer, handed on whenever the filter would wait for
// input, and line by line when the output is a terminal, so that someone
// watching sees each line as soon as it is complete.
#pragma once

#include <cstdio>

#include "output_sink.h"

namespace yamikaze::cli {

class OutputStream final : public OutputSink {
 public:
  // Sets the buffering of `out`, which must have had no output yet.
  explicit OutputStream(std::FILE* out);

  bool Append(std::string_view bytes) override;
  bool Flush() override;

 private:
  std::FILE* out_;
};

}  // namespace yamikaze::cli
