// Code page 932 as Windows reads and writes it, as two lookup tables: every
// byte and double-byte code to its character, and every character back to the
// one code Windows writes for it. A character without a code is refused, never
// skipped or replaced.
#pragma once

#include <array>
#include <cstdint>

namespace yamikaze::cli {

class Cp932Table {
 public:
  static constexpr char16_t kNoCharacter = 0;  // no double-byte code reads as U+0000
  static constexpr std::uint16_t kNoCode = 0xFFFF;

  // The table, built on first use.
  static const Cp932Table& Get();

  // 0x81..0x9F and 0xE0..0xFC start a double-byte code; every other byte is a
  // character of its own.
  static constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  }

  char16_t Single(unsigned char byte) const { return single_[byte]; }
  // kNoCharacter when lead and trail make no code.
  char16_t Double(unsigned char lead, unsigned char trail) const {
    return double_[lead << 8 | trail];
  }
  // The code Windows writes for `c` (a byte below 0x100, else lead << 8 | trail), or kNoCode.
  std::uint16_t Code(char16_t c) const { return code_[c]; }

 private:
  Cp932Table();

  std::array<char16_t, 0x100> single_{};
  std::array<char16_t, 0x10000> double_{};
  std::array<std::uint16_t, 0x10000> code_{};
};

}  // namespace yamikaze::cli
