#include "yamikaze/codec/iso_2022_jp.h"

#include "yamikaze/codec/jis_x_0208.h"

namespace yamikaze::codec {
namespace {

constexpr unsigned char kEscape = 0x1B;

// Unknown: a set named by an escape this reader does not know, whose bytes
// it cannot tell apart.
enum class Set { Ascii, Roman, Katakana, JisX0208, JisX0213Plane1, Unknown };

struct Designation {
  std::string_view escape;
  Set set;
};

// The escape sequences this reader knows. JIS X 0213's first plane (2000 and
// 2004) is read where it shares JIS X 0208's rows.
constexpr Designation kDesignations[] = {
    {"\x1B(B", Set::Ascii},           {"\x1B(J", Set::Roman},    {"\x1B(I", Set::Katakana},
    {"\x1B$@", Set::JisX0208},        {"\x1B$B", Set::JisX0208}, {"\x1B$(O", Set::JisX0213Plane1},
    {"\x1B$(Q", Set::JisX0213Plane1},
};

// The escape at `at`: its length and the set it switches to (Unknown when
// this reader does not know it); a length of 0 when the ESC starts no escape
// sequence (intermediate bytes 0x20..0x2F, then a final byte 0x30..0x7E).
struct Escape {
  std::size_t length;
  Set set;
};

Escape EscapeAt(std::string_view bytes, std::size_t at) {
  std::size_t end = at + 1;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
  if (end == bytes.size() || bytes[end] < 0x30 || bytes[end] > 0x7E) return {0, Set::Unknown};
  const std::string_view escape = bytes.substr(at, end + 1 - at);
  for (const Designation& d : kDesignations)
    if (escape == d.escape) return {escape.size(), d.set};
  return {escape.size(), Set::Unknown};
}

constexpr bool IsGraphic(unsigned char b) { return b >= 0x21 && b <= 0x7E; }

// JIS X 0213's first plane holds JIS X 0208's rows 1..8 and 16..84 (filling
// their empty cells, which read as U+FFFD here) and rows of its own.
constexpr bool SharedWithJisX0208(unsigned first) {
  const unsigned row = first - 0x20;
  return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

}  // namespace

bool LooksLikeIso2022Jp(std::string_view bytes) {
  bool switches = false;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) return false;
    if (bytes[at] != kEscape) continue;
    const Set set = EscapeAt(bytes, at).set;
    if (set == Set::JisX0208 || set == Set::JisX0213Plane1) switches = true;
  }
  return switches;
}

DecodedText DecodeIso2022Jp(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  DecodedText decoded;
  decoded.text.reserve(text.size());
  Set set = Set::Ascii;
  // The one U+FFFD of an unknown set's bytes up to the next control or escape.
  const auto skipUnknownRun = [&](std::size_t& at) {
    while (at < text.size() && IsGraphic(bytes[at])) ++at;
  };
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char b = bytes[at];
    if (b == kEscape) {
      const Escape escape = EscapeAt(text, at);
      if (escape.length == 0) {
        decoded.Replace(offset + at++);
        continue;
      }
      if (escape.set == Set::Unknown) decoded.Replace(offset + at);
      set = escape.set;
      at += escape.length;
      if (set == Set::Unknown) skipUnknownRun(at);
    } else if (b >= 0x80) {
      decoded.Replace(offset + at++);
    } else if (!IsGraphic(b)) {
      decoded.text += static_cast<char16_t>(b);  // line ends and controls in every set
      ++at;
    } else if (set == Set::Unknown) {
      decoded.Replace(offset + at);
      skipUnknownRun(at);
    } else if (set == Set::JisX0208 || set == Set::JisX0213Plane1) {
      // A first byte without its second reads as U+FFFD alone: the control
      // or escape after it keeps its meaning.
      const bool pair = at + 1 < text.size() && IsGraphic(bytes[at + 1]);
      const bool shared = set == Set::JisX0208 || SharedWithJisX0208(b);
      const char16_t c =
          pair && shared ? JisX0208Character(b, bytes[at + 1]) : Cp932Table::kNoCharacter;
      if (c == Cp932Table::kNoCharacter)
        decoded.Replace(offset + at);
      else
        decoded.text += c;
      at += pair ? 2 : 1;
    } else if (set == Set::Katakana) {
      if (b <= 0x5F)
        decoded.text += static_cast<char16_t>(0xFF61 + b - 0x21);
      else
        decoded.Replace(offset + at);
      ++at;
    } else if (set == Set::Roman && (b == 0x5C || b == 0x7E)) {
      decoded.text += b == 0x5C ? u'\u00A5' : u'\u203E';  // yen sign, overline
      ++at;
    } else {
      decoded.text += static_cast<char16_t>(b);
      ++at;
    }
  }
  return decoded;
}

}  // namespace yamikaze::codec
