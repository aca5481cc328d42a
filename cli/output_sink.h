// Where the filter's converted bytes go: standard output as they come
// (OutputStream), a spool that holds them until the input has all been read
// (OutputSpool), a piece's own buffer (PieceOutput), or nowhere.
#pragma once

#include <string>
#include <string_view>

namespace yamikaze::cli {

class OutputSink {
 public:
  virtual ~OutputSink() = default;

  // Adds bytes at the end. False when that fails; errno tells why.
  virtual bool Append(std::string_view bytes) = 0;

  // Hands on what the sink still buffers, where that means anything: called
  // before the filter waits for more input, so that nothing converted waits
  // with it. False when that fails; errno tells why.
  virtual bool Flush() { return true; }
};

// The bytes of one piece, gathered for the thread that writes the pieces in order.
class PieceOutput final : public OutputSink {
 public:
  bool Append(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Bytes that must be converted but not written.
class NoOutput final : public OutputSink {
 public:
  bool Append(std::string_view) override { return true; }
};

}  // namespace yamikaze::cli
