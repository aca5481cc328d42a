#include "byte_walk.h"

#include <cstdint>
#include <cstring>

#include "cp932_table.h"

namespace yamikaze::cli {
namespace {

constexpr std::size_t kCut = SIZE_MAX;  // a sequence that is valid so far but cut by the end

// Length of the well-formed UTF-8 sequence that starts `bytes`, of which
// `available` are there; 0 when it is ill-formed, kCut when it is cut short.
// Well-formed as Unicode defines it: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::size_t SequenceLength(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0xC2) {
    return 0;
  } else if (lead < 0xE0) {
    length = 2;
  } else if (lead < 0xF0) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead < 0xF5) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == available) return kCut;
    if (bytes[k] < low || bytes[k] > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// True when the 8 bytes at `bytes` are all ASCII.
bool AllAscii(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Collects the stretches between kana for one block.
class Copier {
 public:
  // A block of `size` bytes hands over at most one code unit or stretch per byte.
  Copier(std::string_view block, KanaSplicer& splicer) : block_(block), splicer_(splicer) {
    splicer.Expect(block.size() + 1);
  }

  // The character at [at, next) goes to the engine as `unit`.
  void Unit(std::size_t at, std::size_t next, char16_t unit) {
    if (at > from_) splicer_.Copy(block_.data() + from_, at - from_);
    splicer_.Unit(unit);
    from_ = next;
  }

  // The kana run that starts at `at` is about to be handed over, unit by unit.
  void RunStarts(std::size_t at) {
    if (at > from_) splicer_.Copy(block_.data() + from_, at - from_);
  }
  void RunEnds(std::size_t next) { from_ = next; }

  WalkResult Done(std::size_t taken) {
    if (taken > from_) splicer_.Copy(block_.data() + from_, taken - from_);
    return {taken, std::nullopt};
  }

 private:
  std::string_view block_;
  KanaSplicer& splicer_;
  std::size_t from_ = 0;  // start of the bytes not yet handed over
};

}  // namespace

WalkResult WalkUtf8(std::string_view block, bool last, KanaSplicer& splicer) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  // Most of a Japanese text, kana included: three bytes, E1..EF but ED (whose
  // second byte is restricted), then two continuation bytes. The code unit,
  // or 0 when the bytes at `at` are not such a sequence.
  const auto threeByteUnit = [&](std::size_t at) -> char16_t {
    if (at + 2 >= size) return 0;
    const unsigned char lead = bytes[at];
    if (lead < 0xE1 || lead > 0xEF || lead == 0xED) return 0;
    const unsigned char second = bytes[at + 1], third = bytes[at + 2];
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return 0;
    return static_cast<char16_t>((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F));
  };
  Copier copier(block, splicer);
  std::size_t at = 0;
  while (at < size) {
    if (bytes[at] < 0x80) {
      ++at;
      while (at + 8 <= size && AllAscii(bytes + at)) at += 8;
      continue;
    }
    char16_t unit = threeByteUnit(at);
    if (unit == 0) {
      const std::size_t length = SequenceLength(bytes + at, size - at);
      if (length == kCut && !last) return copier.Done(at);
      if (length == 0 || length == kCut) return {at, at};
      at += length;  // a kana is three bytes: it takes the branch below
      continue;
    }
    // A stretch of three-byte characters, kana runs among the rest.
    do {
      if (IsKana(unit)) {
        copier.RunStarts(at);
        do {
          splicer.Unit(unit);
          at += 3;
          unit = threeByteUnit(at);
        } while (IsKana(unit));
        copier.RunEnds(at);
      } else {
        at += 3;
        unit = threeByteUnit(at);
      }
    } while (unit != 0);
  }
  return copier.Done(at);
}

WalkResult WalkCp932(std::string_view block, bool last, KanaSplicer& splicer) {
  const Cp932Table& table = Cp932Table::Get();
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  Copier copier(block, splicer);
  std::size_t at = 0;
  while (at < size) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) {
      ++at;
      continue;
    }
    char16_t c;
    std::uint16_t code;
    std::size_t length;
    if (!Cp932Table::IsLeadByte(lead)) {
      c = table.Single(lead);
      code = lead;
      length = 1;
    } else if (at + 1 == size) {
      if (!last) return copier.Done(at);
      return {at, at};
    } else {
      c = table.Double(lead, bytes[at + 1]);
      if (c == Cp932Table::kNoCharacter) return {at, at};
      code = static_cast<std::uint16_t>(lead << 8 | bytes[at + 1]);
      length = 2;
    }
    if (IsKana(c) || table.Code(c) != code) copier.Unit(at, at + length, c);
    at += length;
  }
  return copier.Done(at);
}

}  // namespace yamikaze::cli
