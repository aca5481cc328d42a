#include "yamikaze/codec/utf8.h"

#include <cstdint>

namespace yamikaze::codec {
namespace {

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The sequence at `at`: its length and code point when well-formed, else
// the length of its maximal ill-formed part (at least 1) and no code point.
struct Sequence {
  std::size_t length;
  char32_t c;
  bool wellFormed;
};

Sequence SequenceAt(const unsigned char* bytes, std::size_t size, std::size_t at) {
  const unsigned char lead = bytes[at];
  if (lead < 0x80) return {1, lead, true};
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  char32_t c;
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, 0, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k == size || bytes[at + k] < low || bytes[at + k] > high) return {k, 0, false};
    c = c << 6 | (bytes[at + k] & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {length, c, true};
}

}  // namespace

// UTF-16 never has more units than the UTF-8 has bytes, U+FFFD for an
// ill-formed part included, so the text is written into room for that many
// and cut to its length at the end.
DecodedText DecodeUtf8(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  DecodedText decoded;
  decoded.text.resize(size);
  char16_t* const first = decoded.text.data();
  char16_t* units = first;
  for (std::size_t at = 0; at < size;) {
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
    const Sequence sequence = SequenceAt(bytes, size, at);
    if (!sequence.wellFormed) {
      *units++ = u'\uFFFD';
      decoded.CountReplaced(offset + at);
    } else if (sequence.c < 0x10000) {
      *units++ = static_cast<char16_t>(sequence.c);
    } else {
      *units++ = static_cast<char16_t>(0xD800 + ((sequence.c - 0x10000) >> 10));
      *units++ = static_cast<char16_t>(0xDC00 + ((sequence.c - 0x10000) & 0x3FF));
    }
    at += sequence.length;
  }
  decoded.text.resize(static_cast<std::size_t>(units - first));
  return decoded;
}

std::optional<std::size_t> FirstBadUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const Sequence sequence = SequenceAt(bytes, text.size(), at);
    if (!sequence.wellFormed) return at;
    at += sequence.length;
  }
  return std::nullopt;
}

// The bound is checked at every ill-formed part, the only step that lowers
// what the rest could reach.
Utf8Count CountUtf8(std::string_view text, std::size_t ratio, std::size_t least) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  Utf8Count count;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) {
      ++at;
      continue;
    }
    if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && text.size() - at >= 3 &&
        IsContinuation(bytes[at + 1]) && IsContinuation(bytes[at + 2])) {
      ++count.wellFormed;  // kana and kanji, as DecodeUtf8 takes them
      at += 3;
      continue;
    }
    const Sequence sequence = SequenceAt(bytes, text.size(), at);
    at += sequence.length;
    if (sequence.wellFormed) {
      ++count.wellFormed;
      continue;
    }
    ++count.illFormed;
    const std::size_t reach = count.wellFormed + (text.size() - at) / 2;
    if (reach < least || reach < ratio * count.illFormed) {
      count.stopped = true;
      return count;
    }
  }
  return count;
}

namespace {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether units[i] starts a surrogate pair.
bool PairAt(std::u16string_view units, std::size_t i) {
  return IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]);
}

// The position of the first surrogate that is not part of a pair, or nothing.
std::optional<std::size_t> FirstLoneSurrogate(std::u16string_view units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (PairAt(units, i))
      ++i;
    else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i]))
      return i;
  }
  return std::nullopt;
}

}  // namespace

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

void WriteUtf8(std::u16string_view units, char* out) {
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

EncodedText EncodeUtf8(std::u16string_view text) {
  if (const auto lone = FirstLoneSurrogate(text)) return {{}, lone};
  EncodedText encoded;
  encoded.bytes.resize(Utf8Length(text));
  WriteUtf8(text, encoded.bytes.data());
  return encoded;
}

}  // namespace yamikaze::codec
