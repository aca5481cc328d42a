#include "yamikaze/codec/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "yamikaze/codec/utf16.h"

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

// Whether the eight bytes at `bytes` are all ASCII.
bool EightAscii(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// The four bytes at `bytes`, the first in the low byte.
std::uint32_t FirstBytes(const unsigned char* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  } else {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  }
}

// Decodes from bytes[at] up to the first ill-formed sequence or the end,
// writing the text at `out`; returns where it stopped and the end of the text
// written. ASCII goes eight bytes at a time. Then, while four bytes are left,
// one look at them tells ASCII or a three-byte character whose second byte
// may be any continuation byte (leads E1..EC, EE and EF): kana and kanji,
// most of a Japanese text. Everything else goes by SequenceAt.
struct Stop {
  std::size_t at;
  char16_t* out;
};

Stop DecodeWellFormed(const unsigned char* bytes, std::size_t size, std::size_t at, char16_t* out) {
  while (at < size) {
    while (size - at >= 8 && EightAscii(bytes + at)) {
      for (std::size_t k = 0; k < 8; ++k) out[k] = bytes[at + k];
      at += 8;
      out += 8;
    }
    while (size - at >= 4) {
      const std::uint32_t word = FirstBytes(bytes + at);
      if ((word & 0x80) == 0) {
        *out++ = static_cast<char16_t>(word & 0x7F);
        ++at;
        continue;
      }
      const std::uint32_t lead = word & 0x0F;
      if ((word & 0xC0C0F0) != 0x8080E0 || lead == 0 || lead == 0xD) break;
      *out++ = static_cast<char16_t>(lead << 12 | (word >> 2 & 0x0FC0) | (word >> 16 & 0x3F));
      at += 3;
    }
    if (at == size) break;
    const Sequence sequence = SequenceAt(bytes, size, at);
    if (!sequence.wellFormed) break;
    if (sequence.c < 0x10000) {
      *out++ = static_cast<char16_t>(sequence.c);
    } else {
      *out++ = static_cast<char16_t>(0xD800 + ((sequence.c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((sequence.c - 0x10000) & 0x3FF));
    }
    at += sequence.length;
  }
  return {at, out};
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
  Stop stop{0, first};
  while ((stop = DecodeWellFormed(bytes, size, stop.at, stop.out)).at < size) {
    *stop.out++ = u'\uFFFD';
    decoded.CountReplaced(offset + stop.at);
    stop.at += SequenceAt(bytes, size, stop.at).length;
  }
  decoded.text.resize(static_cast<std::size_t>(stop.out - first));
  return decoded;
}

Utf8Reading ReadUtf8(std::string_view text, char16_t* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const Stop stop = DecodeWellFormed(bytes, text.size(), 0, out);
  if (stop.at < text.size()) return {0, stop.at};
  return {static_cast<std::size_t>(stop.out - out), std::nullopt};
}

Utf8Prefix ReadUtf8Prefix(std::string_view text, char16_t* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const Stop stop = DecodeWellFormed(bytes, text.size(), 0, out);
  return {stop.at, static_cast<std::size_t>(stop.out - out)};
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

namespace {

constexpr std::size_t kLengthBlock = 16;  // units counted by one widened loop

// The bytes beyond one a unit that units[0..count) take: one more from
// U+0080, two from U+0800, and for a high surrogate followed by a low one (a
// pair, four bytes in all) two fewer. units[count] is read too. No branch, so
// that the compiler widens the loop.
template <std::size_t count>
unsigned ExtraBytes(const char16_t* units) {
  unsigned extra = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const unsigned unit = units[k], next = units[k + 1];
    extra += (unit >= 0x80) + (unit >= 0x800);
    extra -= 2 * ((unit >> 10 == 0xD800 >> 10) & (next >> 10 == 0xDC00 >> 10));
  }
  return extra;
}

}  // namespace

std::size_t Utf8Length(std::u16string_view units) {
  const std::size_t size = units.size();
  if (size == 0) return 0;
  const char16_t* const data = units.data();
  const char16_t last = data[size - 1];
  std::size_t length = size + (last >= 0x80) + (last >= 0x800);
  std::size_t i = 0;
  for (; i + kLengthBlock < size; i += kLengthBlock) length += ExtraBytes<kLengthBlock>(data + i);
  for (; i + 1 < size; ++i) length += ExtraBytes<1>(data + i);
  return length;
}

namespace {

constexpr bool IsSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Stores the four bytes of `word` at `out`, its low byte first.
void StoreFirstBytes(std::uint32_t word, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof word);
  } else {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(word >> 8 * k);
  }
}

}  // namespace

namespace {

// Writes units[at..] up to a unit other than ASCII or three bytes, or the
// last three units; returns where it stopped. The three bytes of a kana or
// kanji go in one store of four, whose fourth the next unit overwrites.
std::size_t WriteCommon(std::u16string_view units, std::size_t at, char*& to) {
  const char16_t* const data = units.data();
  const std::size_t end = units.size() < 3 ? 0 : units.size() - 3;
  char* out = to;  // a local, which the stores through char* cannot change
  for (; at < end; ++at) {
    const std::uint32_t unit = data[at];
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
    } else if (!IsSurrogate(unit) && unit >= 0x800) {
      const std::uint32_t word =
          (0xE0 | unit >> 12) | (0x80 | (unit >> 6 & 0x3F)) << 8 | (0x80 | (unit & 0x3F)) << 16;
      StoreFirstBytes(word, out);
      out += 3;
    } else {
      break;
    }
  }
  to = out;
  return at;
}

}  // namespace

char* WriteUtf8(std::u16string_view units, char* out) {
  auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
  for (std::size_t i = WriteCommon(units, 0, out); i < units.size();
       i = WriteCommon(units, i, out)) {
    const std::uint32_t unit = units[i++];
    if (unit < 0x80) {
      put(unit);
    } else if (unit < 0x800) {
      put(0xC0 | unit >> 6);
      put(0x80 | (unit & 0x3F));
    } else if (PairAt(units, i - 1)) {
      const std::uint32_t code = 0x10000 + ((unit - 0xD800) << 10) + (units[i++] - 0xDC00);
      put(0xF0 | code >> 18);
      put(0x80 | (code >> 12 & 0x3F));
      put(0x80 | (code >> 6 & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xE0 | unit >> 12);
      put(0x80 | (unit >> 6 & 0x3F));
      put(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

EncodedText EncodeUtf8(std::u16string_view text) {
  if (const auto lone = FirstLoneSurrogate(text)) return {{}, lone};
  EncodedText encoded;
  encoded.bytes.resize(Utf8Length(text));
  WriteUtf8(text, encoded.bytes.data());
  return encoded;
}

}  // namespace yamikaze::codec
