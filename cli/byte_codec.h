// Bytes to UTF-16 and back, in UTF-8 or code page 932, refusing what the
// encoding cannot hold instead of substituting anything. The filter itself
// walks the bytes (byte_walk.h); these convert whole texts, for the
// tests and the benchmarks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct UConverter;

namespace yamikaze::cli {

enum class Encoding { Utf8, Cp932 };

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

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// The character at `at` of a UTF-16 text, a surrogate pair taken whole.
constexpr char32_t CharacterAt(std::u16string_view text, std::size_t at) {
  const char16_t c = text[at];
  if (IsHighSurrogate(c) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]))
    return 0x10000 + ((c - 0xD800u) << 10) + (text[at + 1] - 0xDC00u);
  return c;
}

}  // namespace yamikaze::cli
