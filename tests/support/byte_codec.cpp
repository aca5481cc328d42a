/*
 * Turns bytes into UTF-16 and back, and stops with an error at the first sequence or character
 * that the encoding cannot hold. UTF-8 runs through an ICU converter and code page 932 through its
 * table; a null converter_ is what selects the table. A decoder keeps its byte count and any cut
 * sequence between calls, so pieces must come in order. Nothing sets the count back to zero, so
 * one decoder serves one input. What was converted before an error is already in the output.
 */
#include "byte_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <stdexcept>

#include "surrogates.h"
#include "yamikaze/codec/cp932_table.h"

namespace yamikaze::cli {
namespace {

using codec::Cp932Table;

// Opens an ICU UTF-8 converter that stops at the first byte or character it cannot map.
UConverter* OpenStrictUtf8() {
  // ICU substitutes for bad input by default, so both directions need the stop callback. An ICU
  // call that is handed a failed status does nothing, so one check after the two settings covers
  // both.
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("UTF-8", &status);
  if (U_FAILURE(status)) throw std::runtime_error("no converter for UTF-8");
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) {
    // No Decoder or Encoder holds the converter yet, so it must be closed here before the throw.
    ucnv_close(converter);
    throw std::runtime_error("cannot set up the converter");
  }
  return converter;
}

bool IsConversionError(UErrorCode status) {
  return status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND ||
         status == U_TRUNCATED_CHAR_FOUND;
}

constexpr std::size_t kBlock = 1 << 14;  // code units or bytes converted per ICU call

}  // namespace

bool AppendCp932(char16_t c, std::string& out) {
  const std::uint16_t code = Cp932Table::Code(c);
  if (code == Cp932Table::kNoCode) return false;
  // A code above 0xFF takes two bytes, the high one first: 0x8388 gives 0x83, 0x88.
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
  return true;
}

Decoder::Decoder(Encoding encoding) {
  if (encoding == Encoding::Utf8) converter_ = OpenStrictUtf8();
}
Decoder::~Decoder() {
  if (converter_ != nullptr) ucnv_close(converter_);
}

std::optional<DecodeError> Decoder::Decode(std::string_view bytes, bool last, std::u16string& out) {
  if (converter_ == nullptr) return DecodeCp932(bytes, last, out);
  const char* source = bytes.data();
  const char* const sourceEnd = source + bytes.size();
  std::array<UChar, kBlock> block;
  for (;;) {
    UChar* target = block.data();
    UErrorCode status = U_ZERO_ERROR;
    const char* before = source;
    ucnv_toUnicode(converter_, &target, block.data() + block.size(), &source, sourceEnd, nullptr,
                   last, &status);
    // Bytes that ICU holds back as an unfinished sequence count as consumed too, so an error
    // offset can reach back into an earlier piece.
    consumed_ += static_cast<std::size_t>(source - before);
    out.append(block.data(), target);
    if (IsConversionError(status)) {
      char invalid[32];
      int8_t length = sizeof invalid;
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidChars(converter_, invalid, &length, &ignored);
      // ICU has read past the invalid bytes, so their length is taken off: for "a\xff", 2 consumed
      // less 1 invalid gives offset 1.
      return DecodeError{consumed_ - static_cast<std::size_t>(length)};
    }
    // An overflow only means that the block is full: the next round goes on from where source
    // stands, with a fresh target and status.
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
      return std::nullopt;
    }
  }
}

std::optional<DecodeError> Decoder::DecodeCp932(std::string_view bytes, bool last,
                                                std::u16string& out) {
  constexpr Cp932Table table;
  std::string text = cut_;
  text.append(bytes);
  // consumed_ already counts the lead byte kept in cut_. After the piece 0x41 0x83 it is 2, so the
  // next piece's text, which begins with that 0x83, starts at 1.
  const std::size_t start = consumed_ - cut_.size();  // offset of text[0]
  cut_.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!Cp932Table::IsLeadByte(byte)) {
      out.push_back(table.Single(byte));
      ++i;
      continue;
    }
    if (i + 1 == text.size()) {
      if (last) return DecodeError{start + i};
      cut_ = text.substr(i);
      break;
    }
    const char16_t c = table.Double(byte, static_cast<unsigned char>(text[i + 1]));
    if (c == Cp932Table::kNoCharacter) return DecodeError{start + i};
    out.push_back(c);
    i += 2;
  }
  consumed_ = start + text.size();
  return std::nullopt;
}

Encoder::Encoder(Encoding encoding) {
  if (encoding == Encoding::Utf8) converter_ = OpenStrictUtf8();
}
Encoder::~Encoder() {
  if (converter_ != nullptr) ucnv_close(converter_);
}

std::optional<EncodeError> Encoder::Encode(std::u16string_view text, bool last, std::string& out) {
  if (converter_ == nullptr) {
    // Code page 932 holds no character beyond U+FFFF: a surrogate is refused
    // with the character it belongs to.
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!AppendCp932(text[i], out)) return EncodeError{CharacterAt(text, i)};
    return std::nullopt;
  }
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
      // Two units are a surrogate pair, joined into one character: 0xD83D 0xDE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600.
      if (length == 2) character = 0x10000 + ((invalid[0] - 0xD800) << 10) + (invalid[1] - 0xDC00);
      return EncodeError{character};
    }
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
      return std::nullopt;
    }
  }
}

}  // namespace yamikaze::cli
