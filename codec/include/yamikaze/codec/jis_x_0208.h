// JIS X 0208, the character set of EUC-JP and ISO-2022-JP, read through code
// page 932's table: a row and cell map to a Shift_JIS code by arithmetic,
// so the three programs read those files with the same characters as
// Shift_JIS files (0x2141 as U+FF5E, NEC's row 13 included).
#pragma once

#include "yamikaze/codec/cp932_table.h"

namespace yamikaze::codec {

// The character of the JIS code `first`, `second` (each 0x21..0x7E), or
// Cp932Table::kNoCharacter.
constexpr char16_t JisX0208Character(unsigned first, unsigned second) {
  if (first < 0x21 || first > 0x7E || second < 0x21 || second > 0x7E)
    return Cp932Table::kNoCharacter;
  const unsigned lead = (first + 1) / 2 + (first <= 0x5E ? 0x70 : 0xB0);
  const unsigned trail = second + (first % 2 == 1 ? (second >= 0x60 ? 0x20 : 0x1F) : 0x7E);
  return Cp932Table::Double(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
}

}  // namespace yamikaze::codec
