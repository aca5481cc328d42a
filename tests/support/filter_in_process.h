// RunFilter in the test's own process, on temporary files standing in for
// standard input, output and error, so that a test can choose the read block.
#pragma once

#include <cstdio>
#include <string>

#include "filter.h"
#include "filter_options.h"

namespace yamikaze::testing {

struct FilterRun {
  int status;
  std::string out;
  std::string err;
  bool operator==(const FilterRun&) const = default;
};

inline std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  return bytes;
}

// The text with each lone surrogate, which UTF-8 cannot hold, turned into 'x'.
inline std::u16string EncodableInUtf8(std::u16string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] < 0xDC00,
               low = text[i] >= 0xDC00 && text[i] < 0xE000;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;
    } else if (high || low) {
      text[i] = u'x';
    }
  }
  return text;
}

// The filter as the program runs it, on `input` as standard input, `readBlock` bytes at a time.
inline FilterRun RunInProcess(const std::string& input, cli::Encoding encoding,
                              std::size_t readBlock) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  cli::FilterOptions options;
  options.encoding = encoding;
  const int status = cli::RunFilter(options, in, out, err, readBlock);
  FilterRun run{status, ReadAll(out), ReadAll(err)};
  for (std::FILE* file : {in, out, err}) std::fclose(file);
  return run;
}

}  // namespace yamikaze::testing
