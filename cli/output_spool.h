// Holds the filter's output until the whole input has been read and converted
// without error, so that bad input leaves standard output empty however far
// into the input it stands (--whole). The first megabytes stay in memory;
// beyond that the output spills to an unnamed temporary file, so memory does
// not grow with the input.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "output_sink.h"

namespace yamikaze::cli {

class OutputSpool final : public OutputSink {
 public:
  static constexpr std::size_t kInMemory = 4u << 20;  // bytes held before spilling

  // In $TMPDIR, or /tmp.
  OutputSpool();
  ~OutputSpool();
  OutputSpool(const OutputSpool&) = delete;
  OutputSpool& operator=(const OutputSpool&) = delete;

  // Adds bytes at the end. False when the temporary file fails; errno tells why.
  bool Append(std::string_view bytes) override;

  // Writes out what the temporary file still buffers: called once all is
  // appended. False when the temporary file fails; errno tells why.
  bool Finish();

  // Writes everything held to `out` and flushes it. False on failure, with errno.
  bool CopyTo(std::FILE* out);

  // The folder of the temporary file, for the message when it fails.
  const std::string& Folder() const { return folder_; }

 private:
  bool Spill();
  bool CopyThroughStdio(std::FILE* out);

  std::string folder_;
  std::string memory_;
  std::FILE* file_ = nullptr;  // the temporary file, once spilled
};

}  // namespace yamikaze::cli
