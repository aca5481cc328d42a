/*
 * Turns a file's bytes into text in two stages: a Detection fixes the encoding and the size of the
 * mark, then Decode skips the mark and runs that encoding's decoder. The Detection comes from
 * DetectEncoding or is built from the caller's choice, and both ways share the same Decode.
 */
#include "yamikaze/codec/file_text.h"

#include <utility>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/utf16.h"
#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {
namespace {

// The byte-order mark of each encoding that has one.
std::string_view MarkOf(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Utf8:
      return "\xEF\xBB\xBF";
    case FileEncoding::Utf16Le:
      return "\xFF\xFE";
    case FileEncoding::Utf16Be:
      return "\xFE\xFF";
    default:
      return {};
  }
}

DecodedText Decode(std::string_view bytes, const Detection& detection) {
  const std::string_view text = bytes.substr(detection.markSize);
  // Added back because the decoders do not see the mark: a bad byte right after a UTF-8 mark is
  // reported at 3, not 0.
  const std::size_t offset = detection.markSize;
  switch (detection.encoding) {
    case FileEncoding::Cp932:
      return DecodeCp932(text, offset);
    case FileEncoding::Utf8:
      return DecodeUtf8(text, offset);
    case FileEncoding::Utf16Le:
      return DecodeUtf16(text, ByteOrder::LittleEndian, offset);
    case FileEncoding::Utf16Be:
      return DecodeUtf16(text, ByteOrder::BigEndian, offset);
    case FileEncoding::EucJp:
      return DecodeEucJp(text, offset);
    case FileEncoding::Iso2022Jp:
      return DecodeIso2022Jp(text, offset);
    case FileEncoding::NotText:
      break;
  }
  return {};
}

}  // namespace

FileText ReadFileText(std::string_view bytes) {
  const Detection detection = DetectEncoding(bytes);
  return {detection, Decode(bytes, detection)};
}

FileText ReadFileTextAs(std::string_view bytes, FileEncoding encoding) {
  const std::string_view mark = MarkOf(encoding);
  Detection detection{encoding, !mark.empty() && bytes.starts_with(mark) ? mark.size() : 0};
  DecodedText decoded = Decode(bytes, detection);
  // Known only after decoding: no replacement means that every byte was read. NotText also
  // replaces nothing, but only because it decodes nothing, so it is kept out.
  if (decoded.replaced == 0 && encoding != FileEncoding::NotText) detection.readable.Add(encoding);
  return {detection, std::move(decoded)};
}

}  // namespace yamikaze::codec
