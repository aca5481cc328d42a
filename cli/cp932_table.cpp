#include "cp932_table.h"

#include <unicode/ucnv.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace yamikaze::cli {
namespace {

// Bytes ICU's windows-31j refuses but Windows reads as characters of their own
// (and writes back): 0x80, 0xA0 and 0xFD..0xFF.
constexpr std::array<std::pair<unsigned char, char16_t>, 5> kWindowsOnlyBytes{{
    {0x80, u'\u0080'},
    {0xA0, u'\uF8F0'},
    {0xFD, u'\uF8F1'},
    {0xFE, u'\uF8F2'},
    {0xFF, u'\uF8F3'},
}};

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// windows-31j is code page 932 as Windows defines it: 0x5C is the backslash,
// 0x8160 the full-width tilde, and the NEC and IBM extensions are included.
Converter OpenWindows31j() {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open("windows-31j", &status));
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status))
    throw std::runtime_error(std::string("no converter for windows-31j: ") + u_errorName(status));
  return converter;
}

// The one character `bytes` read as, or kNoCharacter.
char16_t ReadCode(UConverter* converter, const char* bytes, int length) {
  ucnv_reset(converter);
  UChar text[2];
  UErrorCode status = U_ZERO_ERROR;
  const int units = ucnv_toUChars(converter, text, 2, bytes, length, &status);
  return U_SUCCESS(status) && units == 1 ? text[0] : Cp932Table::kNoCharacter;
}

// The order in which Windows picks among the codes of a character that has
// several: the lowest code first, except that the NEC-selected IBM extensions
// (0xED40..0xEEFC) come after IBM's own (0xFA40..0xFC4B).
int Preference(std::uint16_t code) {
  const bool necSelected = code >= 0xED00 && code <= 0xEEFF;
  return necSelected ? 0x10000 + code : code;
}

}  // namespace

const Cp932Table& Cp932Table::Get() {
  static const std::unique_ptr<const Cp932Table> table(new Cp932Table);
  return *table;
}

Cp932Table::Cp932Table() {
  code_.fill(kNoCode);
  const Converter converter = OpenWindows31j();
  std::array<int, 0x10000> preference;
  preference.fill(0x20000);
  const auto offer = [&](char16_t c, std::uint16_t code) {
    if (Preference(code) < preference[c]) {
      preference[c] = Preference(code);
      code_[c] = code;
    }
  };
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    if (IsLeadByte(static_cast<unsigned char>(byte))) continue;
    const char one = static_cast<char>(byte);
    single_[byte] = ReadCode(converter.get(), &one, 1);
  }
  for (const auto& [byte, c] : kWindowsOnlyBytes) single_[byte] = c;
  for (unsigned byte = 0; byte < 0x100; ++byte)
    if (!IsLeadByte(static_cast<unsigned char>(byte)))
      offer(single_[byte], static_cast<std::uint16_t>(byte));

  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const char16_t c = ReadCode(converter.get(), bytes, 2);
      if (c == kNoCharacter) continue;
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      double_[code] = c;
      offer(c, code);
    }
  }
}

}  // namespace yamikaze::cli
