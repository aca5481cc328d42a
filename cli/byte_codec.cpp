/*
 * Converts text piece by piece through an ICU converter that each Decoder or Encoder owns. The
 * converter keeps a sequence cut by the end of a piece, so the pieces of one text must go through
 * the same object in order, the final one with `last` set. Both loops fill a fixed block, append
 * it and go round again while ICU reports it full. Bad input comes back as a value, other ICU
 * failures as exceptions.
 */
#include "byte_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <stdexcept>

namespace yamikaze::cli {
namespace {

// Opens a converter that stops at the first byte or character it cannot map.
UConverter* OpenStrictConverter(Encoding encoding) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(IcuName(encoding), &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("no converter for ") + IcuName(encoding));
  // ICU's default callbacks substitute a replacement character; the stop callbacks make the call
  // return an error instead.
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) {
    // No Decoder or Encoder exists yet whose destructor would close it.
    ucnv_close(converter);
    throw std::runtime_error("cannot set up the converter");
  }
  return converter;
}

// Separates faults of the text (unmappable, malformed or cut short at the end) from a full block,
// which continues the loop, and from failures that throw.
bool IsConversionError(UErrorCode status) {
  return status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND ||
         status == U_TRUNCATED_CHAR_FOUND;
}

constexpr std::size_t kBlock = 1 << 14;  // code units or bytes converted per ICU call

}  // namespace

const char* IcuName(Encoding encoding) {
  // windows-31j is code page 932 as Windows defines it: 0x5C is the backslash,
  // 0x8160 the full-width tilde, and the NEC and IBM extensions are included.
  return encoding == Encoding::Utf8 ? "UTF-8" : "windows-31j";
}

Decoder::Decoder(Encoding encoding) : converter_(OpenStrictConverter(encoding)) {}
Decoder::~Decoder() { ucnv_close(converter_); }

std::optional<DecodeError> Decoder::Decode(std::string_view bytes, bool last, std::u16string& out) {
  const char* source = bytes.data();
  const char* const sourceEnd = source + bytes.size();
  std::array<UChar, kBlock> block;
  for (;;) {
    UChar* target = block.data();
    // Reset on every round, since ICU calls do nothing when handed a failed status.
    UErrorCode status = U_ZERO_ERROR;
    const char* before = source;
    ucnv_toUnicode(converter_, &target, block.data() + block.size(), &source, sourceEnd, nullptr,
                   last, &status);
    consumed_ += static_cast<std::size_t>(source - before);
    // Appended before the status is looked at, so `out` keeps what was decoded ahead of an error.
    out.append(block.data(), target);
    if (IsConversionError(status)) {
      char invalid[32];
      int8_t length = sizeof invalid;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidChars(converter_, invalid, &length, &ignored);
      // ICU has already consumed the bad bytes, so their length is taken off: for "ab" and then
      // 0xFF, 3 - 1 gives offset 2. It may lie in an earlier piece, as consumed_ counts across
      // calls.
      return DecodeError{consumed_ - static_cast<std::size_t>(length)};
    }
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
      return std::nullopt;
    }
  }
}

Encoder::Encoder(Encoding encoding) : converter_(OpenStrictConverter(encoding)) {}
Encoder::~Encoder() { ucnv_close(converter_); }

std::optional<EncodeError> Encoder::Encode(std::u16string_view text, bool last, std::string& out) {
  const UChar* source = text.data();
  const UChar* const sourceEnd = source + text.size();
  std::array<char, kBlock> block;
  for (;;) {
    char* target = block.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter_, &target, block.data() + block.size(), &source, sourceEnd, nullptr,
                     last, &status);
    out.append(block.data(), target);
    if (IsConversionError(status)) {
      UChar invalid[4];
      int8_t length = 4;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidUChars(converter_, invalid, &length, &ignored);
      char32_t character = length > 0 ? invalid[0] : 0;
      // A pair is joined into one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
      // lone surrogate is reported as it stands.
      if (length == 2) character = 0x10000 + ((invalid[0] - 0xD800) << 10) + (invalid[1] - 0xDC00);
      return EncodeError{character};
    }
    // On overflow `source` stands where ICU stopped, and the next round goes on from there with an
    // empty block.
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
      return std::nullopt;
    }
  }
}

}  // namespace yamikaze::cli
