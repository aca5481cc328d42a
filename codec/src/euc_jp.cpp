/*
 * Reads EUC-JP one step at a time. EucJpStepAt alone decides what the bytes at an offset make and
 * how many they take, and both the decoder and the search for a bad byte walk by it, so they agree
 * on which bytes fail. Every step takes at least one byte, which ends both walks.
 */
#include "yamikaze/codec/euc_jp.h"

#include "yamikaze/codec/jis_x_0208.h"

namespace yamikaze::codec {
namespace {

constexpr unsigned char kKatakanaShift = 0x8E;  // SS2: a half-width katakana follows
constexpr unsigned char kJisX0212Shift = 0x8F;  // SS3: a JIS X 0212 character follows

bool IsEucByte(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

}  // namespace

EucJpStep EucJpStepAt(const unsigned char* bytes, std::size_t size, std::size_t at) {
  using Step = EucJpStep;
  const unsigned char first = bytes[at];
  if (first < 0x80) return {first, 1};
  // The next byte is taken along only when it is not ASCII: 0xA4 0x41 fails with length 1, and
  // 0x41 is then read as its own letter.
  const Step bad{u'\uFFFD', at + 1 < size && bytes[at + 1] >= 0x80 ? 2u : 1u, false};
  if (at + 1 == size) return bad;
  const unsigned char second = bytes[at + 1];
  if (first == kKatakanaShift) {
    if (second >= 0xA1 && second <= 0xDF) return {static_cast<char16_t>(0xFF61 + second - 0xA1), 2};
    return bad;
  }
  if (first == kJisX0212Shift) {
    if (IsEucByte(second) && at + 2 < size && IsEucByte(bytes[at + 2]))
      return {u'\uFFFD', 3, false};
    return bad;
  }
  // A byte that can start no pair, such as 0x85, takes only itself, so a valid pair right behind
  // it is still read.
  if (!IsEucByte(first) || !IsEucByte(second))
    return {u'\uFFFD', IsEucByte(first) ? bad.length : 1, false};
  // Dropping the high bits gives the JIS code: 0xA4 0xA2 becomes 0x2422.
  const char16_t c = JisX0208Character(first - 0x80u, second - 0x80u);
  if (c == Cp932Table::kNoCharacter) return {u'\uFFFD', 2, false};
  return {c, 2};
}

DecodedText DecodeEucJp(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  DecodedText decoded;
  decoded.text.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const EucJpStep step = EucJpStepAt(bytes, text.size(), at);
    if (step.read)
      decoded.text += step.c;
    else
      decoded.Replace(offset + at);
    at += step.length;
  }
  return decoded;
}

std::optional<std::size_t> FirstBadEucJp(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    const EucJpStep step = EucJpStepAt(bytes, text.size(), at);
    if (!step.read) return at;
    at += step.length;
  }
  return std::nullopt;
}

}  // namespace yamikaze::codec
