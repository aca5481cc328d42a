// RunFilter in the test's own process, on temporary files standing in for
// standard input, output and error, so that a test can choose the read block,
// the jobs and their pieces; and the slow way the filter's result is held
// against.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "byte_codec.h"
#include "character_name.h"
#include "filter.h"
#include "filter_options.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/iso_2022_jp.h"
#include "yamikaze/codec/utf16.h"
#include "yamikaze/engine.h"

namespace yamikaze::testing {

struct FilterRun {
  int status;
  std::string out;
  std::string err;
  bool operator==(const FilterRun&) const = default;
};

inline std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  return bytes;
}

// The text with each lone surrogate, which UTF-8 cannot hold, turned into 'x'.
inline std::u16string EncodableInUtf8(std::u16string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] < 0xDC00,
               low = text[i] >= 0xDC00 && text[i] < 0xE000;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;
    } else if (high || low) {
      text[i] = u'x';
    }
  }
  return text;
}

// How the filter is asked to cut its work: the read block, and with more
// than one job the size of the pieces the workers take (tests make them
// small, so that a small input makes many), and --whole.
struct Cuts {
  std::size_t readBlock = cli::kReadBlock;
  unsigned jobs = 1;
  std::size_t pieceSize = cli::kPieceSize;
  bool whole = false;
};

// The filter as the program runs it, on `input` as standard input, reading
// `from` and writing `to`, cut as `cuts` says.
inline FilterRun RunInProcess(const std::string& input, cli::Encoding from, cli::Encoding to,
                              const Cuts& cuts) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  cli::FilterOptions options;
  options.from = from;
  options.to = to;
  options.jobs = cuts.jobs;
  options.whole = cuts.whole;
  const int status = cli::RunFilter(options, in, out, err, cuts.readBlock, cuts.pieceSize);
  FilterRun run{status, ReadAll(out), ReadAll(err)};
  for (std::FILE* file : {in, out, err}) std::fclose(file);
  return run;
}

inline FilterRun RunInProcess(const std::string& input, cli::Encoding encoding, const Cuts& cuts) {
  return RunInProcess(input, encoding, encoding, cuts);
}

// The same on one job, `readBlock` bytes at a time.
inline FilterRun RunInProcess(const std::string& input, cli::Encoding from, cli::Encoding to,
                              std::size_t readBlock) {
  return RunInProcess(input, from, to, Cuts{.readBlock = readBlock});
}

inline FilterRun RunInProcess(const std::string& input, cli::Encoding encoding,
                              std::size_t readBlock) {
  return RunInProcess(input, encoding, encoding, readBlock);
}

// Whether the input from its first bad UTF-8 byte on reads as code page 932,
// as far as the filter's hint looks (256 bytes), unless it is a UTF-8
// character cut by the end of the input.
inline bool HintsAtCp932(std::string_view tail) {
  constexpr std::size_t kReach = 256;
  const bool complete = tail.size() <= kReach;
  if (tail.size() < 2) return false;
  const auto lead = static_cast<unsigned char>(tail[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  bool cut = complete && lead >= 0xC2 && lead <= 0xF4 && tail.size() < length;
  for (std::size_t k = 1; cut && k < tail.size(); ++k)
    cut = (static_cast<unsigned char>(tail[k]) & 0xC0) == 0x80;
  if (cut) return false;
  const std::string_view reach = tail.substr(0, kReach);
  std::u16string text;
  const auto bad = cli::Decoder(cli::Encoding::Cp932).Decode(reach, true, text);
  return !bad || (!complete && bad->byteOffset + 1 == reach.size());
}

// The encodings the filter reads and does not write, as the codec decodes
// their whole files: the text, and the offset of the first byte it replaced.
struct CodecReading {
  std::u16string text;
  std::optional<std::size_t> firstBad;
};
inline CodecReading ReadThroughCodec(std::string_view bytes, cli::Encoding encoding) {
  codec::DecodedText decoded;
  switch (encoding) {
    case cli::Encoding::EucJp:
      decoded = codec::DecodeEucJp(bytes);
      break;
    case cli::Encoding::Iso2022Jp:
      decoded = codec::DecodeIso2022Jp(bytes);
      break;
    case cli::Encoding::Utf16Le:
      decoded = codec::DecodeUtf16(bytes, codec::ByteOrder::LittleEndian);
      break;
    default:
      decoded = codec::DecodeUtf16(bytes, codec::ByteOrder::BigEndian);
      break;
  }
  return {std::move(decoded.text), decoded.firstBad};
}

// The input's text decoded strictly: the text before its first bad byte, and
// that byte's offset.
inline CodecReading StrictlyDecoded(std::string_view body, cli::Encoding from) {
  if (cli::Writes(from)) {
    std::u16string text;
    const auto bad = cli::Decoder(from).Decode(body, true, text);
    if (!bad) return {std::move(text), std::nullopt};
    text.clear();
    cli::Decoder(from).Decode(body.substr(0, bad->byteOffset), true, text);
    return {std::move(text), bad->byteOffset};
  }
  const CodecReading whole = ReadThroughCodec(body, from);
  if (!whole.firstBad) return whole;
  return {ReadThroughCodec(body.substr(0, *whole.firstBad), from).text, whole.firstBad};
}

// The byte-order mark the input starts with, and the encoding it names: the
// UTF-8 mark, or UTF-16's where the encoding is UTF-16.
inline std::pair<std::size_t, cli::Encoding> MarkOf(std::string_view input, cli::Encoding from) {
  using cli::Encoding;
  const bool utf16 = from == Encoding::Utf16 || from == Encoding::Utf16Le;
  const bool utf16be = from == Encoding::Utf16 || from == Encoding::Utf16Be;
  if (from == Encoding::Utf8 && input.starts_with("\xEF\xBB\xBF")) return {3, from};
  if (utf16 && input.starts_with("\xFF\xFE")) return {2, Encoding::Utf16Le};
  if (utf16be && input.starts_with("\xFE\xFF")) return {2, Encoding::Utf16Be};
  return {0, from};
}

// What the filter must give: the text before the first fault (the first
// invalid byte, or the first converted character the output encoding cannot
// hold), decoded strictly without the byte-order mark that may start it,
// converted at once and encoded (with the UTF-8 mark again where the input
// and output are UTF-8), with the one line the filter writes for that fault,
// counting bytes from 1; with `whole` (--whole), nothing on a fault.
inline FilterRun WholeText(const std::string& input, cli::Encoding from, cli::Encoding to,
                           bool whole = false) {
  const auto [markSize, read] = MarkOf(input, from);
  if (read == cli::Encoding::Utf16 && !input.empty())
    return {1, "",
            "yamikaze-convert: standard input: no byte-order mark tells the order of its UTF-16: "
            "name it, -f utf-16le or -f utf-16be\n"};
  const bool marked = markSize == 3;
  const std::string_view body = std::string_view(input).substr(markSize);
  std::string err;
  CodecReading decoded = StrictlyDecoded(body, read);
  if (decoded.firstBad) {
    const std::size_t offset = *decoded.firstBad + markSize;
    const bool hint =
        from == cli::Encoding::Utf8 && HintsAtCp932(std::string_view(input).substr(offset));
    err = "yamikaze-convert: standard input: byte " + std::to_string(offset + 1) +
          " is not valid " + cli::LabelOf(from) +
          (hint ? " (it reads as code page 932: try --encoding cp932)" : "") + "\n";
  }
  // On a fault, what came before it.
  std::string bytes(marked && to == cli::Encoding::Utf8 ? "\xEF\xBB\xBF" : "");
  if (const auto bad = cli::Encoder(to).Encode(Convert(decoded.text), true, bytes)) {
    const std::string code = cli::CodeOf(bad->character);
    const std::string named = cli::ShowsAsItself(bad->character)
                                  ? "'" + cli::Utf8Of(bad->character) + "' (" + code + ")"
                                  : code;
    err = "yamikaze-convert: " + named + " cannot be written in " + cli::LabelOf(to) + "\n";
  }
  if (err.empty()) return {0, bytes, ""};
  return {1, whole ? "" : bytes, err};
}

inline FilterRun WholeText(const std::string& input, cli::Encoding encoding, bool whole = false) {
  return WholeText(input, encoding, encoding, whole);
}

// Bytes as a failure message shows them: printable ASCII as it is, the rest as \xHH.
inline std::string Escaped(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02X", c);
    out += hex;
  }
  return out;
}

}  // namespace yamikaze::testing
