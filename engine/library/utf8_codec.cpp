#include "utf8_codec.h"

#include <cstdint>

namespace yamikaze::library {
namespace {

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The second byte's range after each lead byte that needs one narrower than
// 80..BF: E0 (no overlong), ED (no surrogates), F0 (no overlong), F4 (up to U+10FFFF).
constexpr bool SecondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return IsContinuation(second);
  }
}

// The length of the sequence that `lead` starts, 0 for a byte that starts none.
constexpr std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

// UTF-16 never has more units than the UTF-8 has bytes, so the text is
// written into room for that many and cut to its length at the end.
std::optional<std::size_t> DecodeUtf8(std::string_view text, std::u16string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  out.resize(size);
  char16_t* const first = out.data();
  char16_t* units = first;
  std::size_t at = 0;
  while (at < size) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) {
      *units++ = lead;
      ++at;
      continue;
    }
    // Kana and kanji, most of a Japanese text: three bytes whose second byte
    // may be any continuation byte.
    if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && size - at >= 3 &&
        IsContinuation(bytes[at + 1]) && IsContinuation(bytes[at + 2])) {
      *units++ = static_cast<char16_t>((lead & 0x0F) << 12 | (bytes[at + 1] & 0x3F) << 6 |
                                       (bytes[at + 2] & 0x3F));
      at += 3;
      continue;
    }
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || size - at < length || !SecondByteFits(lead, bytes[at + 1])) return at;
    for (std::size_t i = 2; i < length; ++i) {
      if (!IsContinuation(bytes[at + i])) return at;
    }
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (bytes[at + i] & 0x3F);
    if (code < 0x10000) {
      *units++ = static_cast<char16_t>(code);
    } else {
      code -= 0x10000;
      *units++ = static_cast<char16_t>(0xD800 | code >> 10);
      *units++ = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
    at += length;
  }
  out.resize(static_cast<std::size_t>(units - first));
  return std::nullopt;
}

namespace {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether units[i] starts a surrogate pair.
bool PairAt(std::u16string_view units, std::size_t i) {
  return IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]);
}

}  // namespace

// A lone surrogate, which decoded UTF-8 never holds, would take three bytes.
std::size_t Utf8Length(std::u16string_view units) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      length += 1;
    } else if (unit < 0x800) {
      length += 2;
    } else if (PairAt(units, i)) {
      length += 4;
      ++i;
    } else {
      length += 3;
    }
  }
  return length;
}

void EncodeUtf8(std::u16string_view units, char* out) {
  auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint32_t unit = units[i];
    if (unit < 0x80) {
      put(unit);
    } else if (unit < 0x800) {
      put(0xC0 | unit >> 6);
      put(0x80 | (unit & 0x3F));
    } else if (PairAt(units, i)) {
      const std::uint32_t code = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      put(0xF0 | code >> 18);
      put(0x80 | (code >> 12 & 0x3F));
      put(0x80 | (code >> 6 & 0x3F));
      put(0x80 | (code & 0x3F));
      ++i;
    } else {
      put(0xE0 | unit >> 12);
      put(0x80 | (unit >> 6 & 0x3F));
      put(0x80 | (unit & 0x3F));
    }
  }
}

}  // namespace yamikaze::library
