/*
 * Reads ISO-2022-JP with one piece of state, the set last switched to, which decides what the
 * bytes from 0x21 to 0x7E mean. Detection and decoding find escapes through the same
 * DesignationAt. The decoder handles escapes and the bytes that mean the same in every set before
 * it looks at the set.
 */
#include "yamikaze/codec/iso_2022_jp.h"

#include "yamikaze/codec/jis_x_0208.h"

namespace yamikaze::codec {
namespace {

constexpr unsigned char kEscape = 0x1B;

enum class Set { Ascii, Roman, Katakana, JisX0208 };

struct Designation {
  char intermediate, final;
  Set set;
};

// The escape sequences this reader knows, each ESC and two bytes.
constexpr Designation kDesignations[] = {
    {'(', 'B', Set::Ascii},    {'(', 'J', Set::Roman},    {'(', 'I', Set::Katakana},
    {'$', '@', Set::JisX0208}, {'$', 'B', Set::JisX0208},
};

// The set the escape at `at` switches to, or nothing when it is unknown.
const Designation* DesignationAt(std::string_view bytes, std::size_t at) {
  // An escape cut off at the end counts as unknown.
  if (at + 2 >= bytes.size()) return nullptr;
  for (const Designation& d : kDesignations)
    if (bytes[at + 1] == d.intermediate && bytes[at + 2] == d.final) return &d;
  return nullptr;
}

}  // namespace

bool LooksLikeIso2022Jp(std::string_view bytes) {
  bool switches = false;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // One high byte anywhere rules the encoding out, so a switch found earlier does not settle the
    // answer.
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) return false;
    if (bytes[at] != kEscape) continue;
    const Designation* d = DesignationAt(bytes, at);
    if (d != nullptr && d->set == Set::JisX0208) switches = true;
  }
  return switches;
}

DecodedText DecodeIso2022Jp(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  DecodedText decoded;
  decoded.text.reserve(text.size());
  Set set = Set::Ascii;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char b = bytes[at];
    // Must come before the test for controls below, which would take ESC as one.
    if (b == kEscape) {
      if (const Designation* d = DesignationAt(text, at)) {
        set = d->set;
        at += 3;
      } else {
        // Only the ESC is replaced; the bytes after it are read in the current set.
        decoded.Replace(offset + at++);
      }
    } else if (b >= 0x80) {
      decoded.Replace(offset + at++);
    } else if (b < 0x21 || b == 0x7F) {
      decoded.text += static_cast<char16_t>(b);  // line ends and controls in every set
      ++at;
    } else if (set == Set::JisX0208) {
      const char16_t c =
          at + 1 < text.size() ? JisX0208Character(b, bytes[at + 1]) : Cp932Table::kNoCharacter;
      if (c == Cp932Table::kNoCharacter)
        decoded.Replace(offset + at);
      else
        decoded.text += c;
      // A second byte below 0x21 is not taken: in 24 1B 28 42 the 24 alone reads as U+FFFD and the
      // escape still switches to ASCII.
      at += at + 1 < text.size() && bytes[at + 1] >= 0x21 ? 2 : 1;
    } else if (set == Set::Katakana) {
      // 0x31 gives U+FF71; the katakana end at 0x5F, U+FF9F.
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
