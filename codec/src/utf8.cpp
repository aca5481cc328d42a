#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {
namespace {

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

void Append(char32_t c, std::u16string& text) {
  if (c < 0x10000) {
    text += static_cast<char16_t>(c);
  } else {
    text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

}  // namespace

DecodedText DecodeUtf8(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  DecodedText decoded;
  decoded.text.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Sequence sequence = SequenceAt(bytes, text.size(), at);
    if (sequence.wellFormed)
      Append(sequence.c, decoded.text);
    else
      decoded.Replace(offset + at);
    at += sequence.length;
  }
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

EncodedText EncodeUtf8(std::u16string_view text) {
  EncodedText encoded;
  encoded.bytes.reserve(text.size() * 3);
  const auto put = [&encoded](char32_t value) { encoded.bytes += static_cast<char>(value); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xDC00 && c < 0xE000) return {{}, i};
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) return {{}, i};
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
    }
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | c >> 6);
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | c >> 12);
      put(0x80 | (c >> 6 & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | c >> 18);
      put(0x80 | (c >> 12 & 0x3F));
      put(0x80 | (c >> 6 & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  return encoded;
}

}  // namespace yamikaze::codec
