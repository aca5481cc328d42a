/*
 * Runs the detection, cuts off the mark it found and hands the rest to the decoder of that
 * encoding.
 */
#include "yamikaze/codec/file_text.h"

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/utf16.h"
#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {

FileText ReadFileText(std::string_view bytes) {
  const Detection detection = DetectEncoding(bytes);
  const std::string_view text = bytes.substr(detection.markSize);
  // Decoders see the text without its mark, so they add its size back: a bad byte right after a
  // UTF-8 mark is reported at 3.
  const std::size_t offset = detection.markSize;
  switch (detection.encoding) {
    case FileEncoding::Cp932:
      return {detection, DecodeCp932(text, offset)};
    case FileEncoding::Utf8:
      return {detection, DecodeUtf8(text, offset)};
    case FileEncoding::Utf16Le:
      return {detection, DecodeUtf16(text, ByteOrder::LittleEndian, offset)};
    case FileEncoding::Utf16Be:
      return {detection, DecodeUtf16(text, ByteOrder::BigEndian, offset)};
    case FileEncoding::EucJp:
      return {detection, DecodeEucJp(text, offset)};
    case FileEncoding::Iso2022Jp:
      return {detection, DecodeIso2022Jp(text, offset)};
    case FileEncoding::NotText:
      break;
  }
  // The detection still tells the caller why the text is empty.
  return {detection, {}};
}

}  // namespace yamikaze::codec
