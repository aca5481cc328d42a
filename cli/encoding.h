// The encodings the filter reads and writes.
#pragma once

namespace yamikaze::cli {

// The filter writes UTF-8 and code page 932; it reads these and the
// encodings the window opens too. Utf16 is UTF-16 in the order its
// byte-order mark names, which each input must start with.
enum class Encoding { Utf8, Cp932, EucJp, Iso2022Jp, Utf16, Utf16Le, Utf16Be };

// Whether the filter writes it.
constexpr bool Writes(Encoding encoding) {
  return encoding == Encoding::Utf8 || encoding == Encoding::Cp932;
}

// The name its messages give it.
constexpr const char* LabelOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return "UTF-8";
    case Encoding::Cp932:
      return "code page 932";
    case Encoding::EucJp:
      return "EUC-JP";
    case Encoding::Iso2022Jp:
      return "ISO-2022-JP";
    case Encoding::Utf16:
      return "UTF-16";
    case Encoding::Utf16Le:
      return "UTF-16LE";
    case Encoding::Utf16Be:
      return "UTF-16BE";
  }
  return "";
}

}  // namespace yamikaze::cli
