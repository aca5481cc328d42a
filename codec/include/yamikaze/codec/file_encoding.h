// The encodings a text file is read in, and their names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace yamikaze::codec {

enum class FileEncoding { Cp932, Utf8, Utf16Le, Utf16Be, EucJp, Iso2022Jp, NotText };

// The name users know it by: "Shift_JIS", "UTF-8", "UTF-16LE", "UTF-16BE",
// "EUC-JP", "ISO-2022-JP"; "" for NotText.
constexpr std::string_view EncodingName(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Cp932:
      return "Shift_JIS";
    case FileEncoding::Utf8:
      return "UTF-8";
    case FileEncoding::Utf16Le:
      return "UTF-16LE";
    case FileEncoding::Utf16Be:
      return "UTF-16BE";
    case FileEncoding::EucJp:
      return "EUC-JP";
    case FileEncoding::Iso2022Jp:
      return "ISO-2022-JP";
    case FileEncoding::NotText:
      break;
  }
  return "";
}

// A set of encodings, as small as a number.
class EncodingSet {
 public:
  constexpr EncodingSet() = default;
  constexpr EncodingSet(std::initializer_list<FileEncoding> encodings) {
    for (const FileEncoding encoding : encodings) Add(encoding);
  }
  constexpr void Add(FileEncoding encoding) { bits_ |= Bit(encoding); }
  constexpr bool Has(FileEncoding encoding) const { return (bits_ & Bit(encoding)) != 0; }
  constexpr bool operator==(const EncodingSet&) const = default;

 private:
  static constexpr std::uint8_t Bit(FileEncoding encoding) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(encoding));
  }
  std::uint8_t bits_ = 0;
};

}  // namespace yamikaze::codec
