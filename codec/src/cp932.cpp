/*
 * Reads and writes code page 932 by table lookups. Decoding and checking walk the bytes with the
 * same StepAt, so FirstBadCp932 stops exactly where DecodeCp932 would put its first U+FFFD.
 * Encoding goes one code unit at a time and gives up at the first without a code.
 */
#include "yamikaze/codec/cp932.h"

#include "yamikaze/codec/cp932_table.h"

namespace yamikaze::codec {
namespace {

// One step of the walk: the character at `at` and the bytes it took, or
// (not `read`) the bytes that read as one U+FFFD.
struct Step {
  char16_t c;
  std::size_t length;
  bool read = true;
};

Step StepAt(const unsigned char* bytes, std::size_t size, std::size_t at) {
  const unsigned char lead = bytes[at];
  if (!Cp932Table::IsLeadByte(lead)) return {Cp932Table::Single(lead), 1};
  if (at + 1 == size) return {u'\uFFFD', 1, false};
  const unsigned char trail = bytes[at + 1];
  const char16_t c = Cp932Table::Double(lead, trail);
  if (c != Cp932Table::kNoCharacter) return {c, 2};
  // A trail below 0x80 is left for the next step, so a line end after a stray lead byte survives;
  // a higher one goes with its lead.
  return {u'\uFFFD', trail < 0x80 ? 1u : 2u, false};
}

}  // namespace

DecodedText DecodeCp932(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  DecodedText decoded;
  decoded.text.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Step step = StepAt(bytes, text.size(), at);
    if (!step.read)
      decoded.Replace(offset + at);
    else
      decoded.text += step.c;
    at += step.length;
  }
  return decoded;
}

std::optional<std::size_t> FirstBadCp932(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    // A shortcut only: StepAt reads these bytes as one-byte characters too.
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const Step step = StepAt(bytes, text.size(), at);
    if (!step.read) return at;
    at += step.length;
  }
  return std::nullopt;
}

EncodedText EncodeCp932(std::u16string_view text) {
  EncodedText encoded;
  encoded.bytes.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint16_t code = Cp932Table::Code(text[i]);
    // A fresh result drops the bytes written so far.
    if (code == Cp932Table::kNoCode) return {{}, i};
    if (code > 0xFF) encoded.bytes += static_cast<char>(code >> 8);
    encoded.bytes += static_cast<char>(code & 0xFF);
  }
  return encoded;
}

}  // namespace yamikaze::codec
