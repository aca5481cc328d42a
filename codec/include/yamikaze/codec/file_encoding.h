// The encodings a text file is read in, and their names.
#pragma once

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

}  // namespace yamikaze::codec
