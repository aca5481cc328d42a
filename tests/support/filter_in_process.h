// RunFilter in the test's own process, on temporary files standing in for
// standard input, output and error, so that a test can choose the read block,
// the jobs and their pieces; and the slow way the filter's result is held
// against.
#pragma once

#include <cstdio>
#include <string>

#include "byte_codec.h"
#include "filter.h"
#include "filter_options.h"
#include "yamikaze/engine.h"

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

// How the filter is asked to cut its work: the read block, and with more
// than one job the size of the pieces the workers take (tests make them
// small, so that a small input makes many), and --whole.
struct Cuts {
  std::size_t readBlock = cli::kReadBlock;
  unsigned jobs = 1;
  std::size_t pieceSize = cli::kPieceSize;
  bool whole = false;
};

// The filter as the program runs it, on `input` as standard input, cut as `cuts` says.
inline FilterRun RunInProcess(const std::string& input, cli::Encoding encoding, const Cuts& cuts) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  cli::FilterOptions options;
  options.encoding = encoding;
  options.jobs = cuts.jobs;
  options.whole = cuts.whole;
  const int status = cli::RunFilter(options, in, out, err, cuts.readBlock, cuts.pieceSize);
  FilterRun run{status, ReadAll(out), ReadAll(err)};
  for (std::FILE* file : {in, out, err}) std::fclose(file);
  return run;
}

// The same on one job, `readBlock` bytes at a time.
inline FilterRun RunInProcess(const std::string& input, cli::Encoding encoding,
                              std::size_t readBlock) {
  return RunInProcess(input, encoding, Cuts{.readBlock = readBlock});
}

// What the filter must give: the text before the first fault (the first
// invalid byte, or the first converted character the encoding cannot hold),
// decoded strictly, converted at once and encoded, with the one line the
// filter writes for that fault; with `whole` (--whole), nothing on a fault.
inline FilterRun WholeText(const std::string& input, cli::Encoding encoding, bool whole = false) {
  const std::string label = encoding == cli::Encoding::Utf8 ? "UTF-8" : "code page 932";
  std::u16string text;
  std::string err;
  if (const auto bad = cli::Decoder(encoding).Decode(input, true, text)) {
    text.clear();
    cli::Decoder(encoding).Decode(input.substr(0, bad->byteOffset), true, text);
    err = "yamikaze-convert: standard input: byte " + std::to_string(bad->byteOffset) +
          " is not valid " + label + "\n";
  }
  std::string bytes;  // on a fault, what came before it
  if (const auto bad = cli::Encoder(encoding).Encode(Convert(text), true, bytes)) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(bad->character));
    err = "yamikaze-convert: " + std::string(name) + " cannot be written in " + label + "\n";
  }
  if (err.empty()) return {0, bytes, ""};
  return {1, whole ? "" : bytes, err};
}

// Bytes as a failure message shows them: printable ASCII as it is, the rest as \xHH.
inline std::string Escaped(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
    out += hex;
  }
  return out;
}

}  // namespace yamikaze::testing
