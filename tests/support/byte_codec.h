// Whole texts from bytes to UTF-16 and back, in the filter's encodings,
// refusing what the encoding cannot hold instead of substituting anything.
// The filter itself never decodes a whole text: it walks the bytes
// (cli/byte_walk.h) and decodes only the kana. These are the tests' oracle of
// what it must give, and the benchmarks' way to read their prose.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "encoding.h"

struct UConverter;

namespace yamikaze::cli {

// Where decoding stopped: the offset of the first byte of the bad sequence,
// counted from the start of everything this decoder was given.
struct DecodeError {
  std::size_t byteOffset;
};

// Where encoding stopped: the character that the encoding cannot hold.
struct EncodeError {
  char32_t character;
};

class Decoder {
 public:
  explicit Decoder(Encoding encoding);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Decodes the next piece of input and appends it to `out`. A sequence cut
  // at the end of a piece is completed by the next one; `last` says no piece
  // follows, so a cut sequence there is an error.
  std::optional<DecodeError> Decode(std::string_view bytes, bool last, std::u16string& out);

 private:
  std::optional<DecodeError> DecodeCp932(std::string_view bytes, bool last, std::u16string& out);

  UConverter* converter_ = nullptr;  // UTF-8 goes through ICU
  std::string cut_;                  // code page 932: a lead byte the next piece completes
  std::size_t consumed_ = 0;
};

class Encoder {
 public:
  explicit Encoder(Encoding encoding);
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // Encodes the next piece of text and appends it to `out`. A surrogate pair
  // cut at the end of a piece is completed by the next one.
  std::optional<EncodeError> Encode(std::u16string_view text, bool last, std::string& out);

 private:
  UConverter* converter_ = nullptr;  // UTF-8 goes through ICU; code page 932 through its table
};

// Appends `c` to `out` in code page 932; false when the code page has no code for it.
bool AppendCp932(char16_t c, std::string& out);

}  // namespace yamikaze::cli
