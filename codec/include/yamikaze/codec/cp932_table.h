// Code page 932 as Windows reads and writes it: every byte and two-byte code
// to its character, and every character back to the one code Windows writes
// for it. Lookups in the generated tables of cp932_tables.h, so nothing is
// built at start-up and the three programs share one table.
#pragma once

#include <cstdint>

#include "yamikaze/codec/cp932_tables.h"

namespace yamikaze::codec {

class Cp932Table {
 public:
  static constexpr char16_t kNoCharacter = 0;  // no two-byte code reads as U+0000
  static constexpr std::uint16_t kNoCode = 0xFFFF;

  // 0x81..0x9F and 0xE0..0xFC start a two-byte code; every other byte is a
  // character of its own.
  static constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  }

  // The character of a byte that is no lead byte.
  static constexpr char16_t Single(unsigned char byte) { return cp932_tables::kSingle[byte]; }

  // kNoCharacter when lead and trail make no code.
  static constexpr char16_t Double(unsigned char lead, unsigned char trail) {
    const unsigned row = lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 0x1Fu;
    const unsigned column = trail - cp932_tables::kFirstTrail;
    if (!IsLeadByte(lead) || column >= cp932_tables::kTrails) return kNoCharacter;
    return cp932_tables::kDouble[row * cp932_tables::kTrails + column];
  }

  // The code Windows writes for `c` (a byte below 0x100, else lead << 8 |
  // trail), or kNoCode.
  static constexpr std::uint16_t Code(char16_t c) {
    return cp932_tables::kCodes[cp932_tables::kCodePage[c >> 8]][c & 0xFF];
  }
};

}  // namespace yamikaze::codec
