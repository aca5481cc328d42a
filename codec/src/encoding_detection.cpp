#include "yamikaze/codec/encoding_detection.h"

#include <algorithm>
#include <array>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {
namespace {

struct Mark {
  std::string_view bytes;
  FileEncoding encoding;
};

// The byte-order marks, each with the encoding it announces.
constexpr std::array<Mark, 3> kMarks{{
    {"\xEF\xBB\xBF", FileEncoding::Utf8},
    {"\xFF\xFE", FileEncoding::Utf16Le},
    {"\xFE\xFF", FileEncoding::Utf16Be},
}};

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

// Whether every character of the (valid) UTF-8 beyond ASCII takes two bytes.
bool OnlyTwoByteCharacters(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(),
                      [](char b) { return static_cast<unsigned char>(b) >= 0xE0; });
}

// Whether EUC-JP's hiragana (row 4, A4 A1..A4 F3) make up a quarter of the
// two-byte characters of the (valid) EUC-JP bytes, and at least two.
bool MostlyEucJpHiragana(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t pairs = 0, hiragana = 0;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char b = bytes[at];
    if (b < 0x80) {
      ++at;
    } else if (b == 0x8F) {
      at += 3;
    } else {
      ++pairs;
      if (b == 0xA4 && bytes[at + 1] <= 0xF3) ++hiragana;
      at += 2;
    }
  }
  return hiragana >= 2 && hiragana * 4 >= pairs;
}

// Whether bytes that are not valid UTF-8 are UTF-8 all the same, with a few
// stray bytes: at least eight well-formed characters beyond ASCII for each
// ill-formed part. Shift_JIS read as UTF-8 fails at almost every character.
bool MostlyUtf8(std::string_view bytes) {
  const DecodedText read = DecodeUtf8(bytes);
  const std::size_t beyondAscii =
      static_cast<std::size_t>(std::count_if(read.text.begin(), read.text.end(), [](char16_t c) {
        return c >= 0x80 && !IsLowSurrogate(c);
      }));
  const std::size_t wellFormed = beyondAscii - read.replaced;
  return wellFormed >= 8 && wellFormed >= 8 * read.replaced;
}

}  // namespace

Detection DetectEncoding(std::string_view bytes) {
  for (const Mark& mark : kMarks)
    if (bytes.starts_with(mark.bytes)) return {mark.encoding, mark.bytes.size(), false};
  if (bytes.find('\0') != std::string_view::npos) return {FileEncoding::NotText};
  if (LooksLikeIso2022Jp(bytes)) return {FileEncoding::Iso2022Jp};
  if (IsAscii(bytes)) return {FileEncoding::Cp932};
  if (!FirstBadUtf8(bytes)) {
    // A Japanese text in UTF-8 fails the first test at its first kana, and is
    // never scanned as code page 932.
    if (OnlyTwoByteCharacters(bytes) && !FirstBadCp932(bytes))
      return {FileEncoding::Cp932, 0, true, FileEncoding::Utf8};
    return {FileEncoding::Utf8};
  }
  const bool cp932 = !FirstBadCp932(bytes);
  if (MostlyUtf8(bytes)) return {FileEncoding::Utf8, 0, cp932, FileEncoding::Cp932};
  const bool eucJp = !FirstBadEucJp(bytes);
  if (eucJp && (!cp932 || MostlyEucJpHiragana(bytes)))
    return {FileEncoding::EucJp, 0, cp932, FileEncoding::Cp932};
  return {FileEncoding::Cp932};
}

}  // namespace yamikaze::codec
