// Every single byte and every two-byte code of code page 932 through the
// window's reader and the filter's, and every BMP character through the
// window's writer and the filter's: the same text, the same bytes, the same
// refusals and the same offset of the first bad byte, or this program names
// the first difference and fails. Then, with --lines, it prints what the
// window gave, for the page's tests to hold the page against (under node
// and in Chromium):
//   E <code point> <bytes in hex, or "-" when the window cannot save it>
//   D <bytes in hex> <replaced> <first bad, or "-"> <UTF-16 code units read>
// Each code of a D line is read behind あ (82 A0), which no other encoding
// reads, so that the file is taken as Shift_JIS whatever the code. The byte
// 0x00 is the one the front ends differ on by design: the window and the
// page refuse a file holding it as no text, the filter passes it through.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "character_name.h"
#include "filter.h"
#include "filter_options.h"
#include "text_encoding.h"
#include "yamikaze/engine.h"

namespace {

using yamikaze::cli::Encoding;

constexpr char kPrefix[] = "\x82\xA0";  // あ in Shift_JIS alone
constexpr std::size_t kPrefixSize = 2;

struct Run {
  int status;
  std::string out, err;
};

// The filter in this process, on `input`.
Run Filter(const std::string& input, Encoding from, Encoding to) {
  std::string in = input;
  std::FILE* inFile = fmemopen(in.empty() ? nullptr : in.data(), in.size(), "rb");
  if (in.empty()) inFile = std::tmpfile();
  char *outData = nullptr, *errData = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* outFile = open_memstream(&outData, &outSize);
  std::FILE* errFile = open_memstream(&errData, &errSize);
  yamikaze::cli::FilterOptions options;
  options.from = from;
  options.to = to;
  const int status = yamikaze::cli::RunFilter(options, inFile, outFile, errFile);
  std::fclose(inFile);
  std::fclose(outFile);
  std::fclose(errFile);
  Run run{status, std::string(outData, outSize), std::string(errData, errSize)};
  std::free(outData);
  std::free(errData);
  return run;
}

std::string Hex(const QByteArray& bytes) {
  std::string hex;
  char two[3];
  for (char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(b));
    hex += two;
  }
  return hex;
}

std::string Std(const QByteArray& bytes) { return bytes.toStdString(); }

QString Converted(const QString& text) {
  const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
  const std::u16string converted = yamikaze::Convert(units);
  return QString(reinterpret_cast<const QChar*>(converted.data()), qsizetype(converted.size()));
}

bool Differs(const std::string& what, const std::string& window, const std::string& filter) {
  if (window == filter) return false;
  std::fprintf(stderr, "%s: the window gives \"%s\", the filter \"%s\"\n", what.c_str(),
               window.c_str(), filter.c_str());
  return true;
}

// The window's reading of one code behind the prefix, checked against the
// filter's, as a D line; empty after a difference.
std::string ReadCode(const QByteArray& code, bool& ok) {
  const QByteArray file = QByteArray(kPrefix, kPrefixSize) + code;
  const FileReading reading = DecodeFileBytes(file);
  const Run run = Filter(Std(file), Encoding::Cp932, Encoding::Utf8);
  const std::string what = "reading " + Hex(code);
  if (reading.detection.encoding != yamikaze::codec::FileEncoding::Cp932) {
    std::fprintf(stderr, "%s: the window does not read it as Shift_JIS\n", what.c_str());
    ok = false;
    return {};
  }
  if (reading.replaced == 0) {
    ok &= !Differs(what, Std(EncodeUtf8(Converted(reading.text))),
                   run.status == 0 ? run.out : run.err);
  } else {
    // The window and the filter count bytes from 1.
    const std::string refusal = "yamikaze-convert: standard input: byte " +
                                std::to_string(reading.firstBad + 1) +
                                " is not valid code page 932\n";
    ok &= !Differs(what, refusal, run.status == 1 ? run.err : run.out);
  }
  std::string line = "D " + Hex(code) + " " + std::to_string(reading.replaced) + " " +
                     (reading.replaced == 0 ? "-" : std::to_string(reading.firstBad));
  char unit[6];
  for (QChar c : reading.text) {
    std::snprintf(unit, sizeof unit, " %04X", c.unicode());
    line += unit;
  }
  return line;
}

// The window's writing of one character, checked against the filter's, as an E line.
std::string WriteCharacter(char16_t c, bool& ok) {
  const QChar unit(c);
  const std::optional<QByteArray> bytes = EncodeCodePage932(QStringView(&unit, 1));
  char head[16];
  std::snprintf(head, sizeof head, "E %04X ", static_cast<unsigned>(c));
  const bool surrogate = c >= 0xD800 && c < 0xE000;  // UTF-8 cannot carry it to the filter
  if (!surrogate) {
    // Behind a letter: at the start, U+FEFF would be the byte-order mark,
    // which is no part of the text.
    const QString text = QStringLiteral("a") + unit;
    const std::optional<QByteArray> expected = EncodeCodePage932(Converted(text));
    const Run run = Filter(Std(EncodeUtf8(text)), Encoding::Utf8, Encoding::Cp932);
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    if (expected) {
      ok &= !Differs(std::string("writing ") + name, Std(*expected),
                     run.status == 0 ? run.out : run.err);
    } else {
      // Kana convert to kanji, which code page 932 holds: the refused
      // character is the one given.
      // The filter names it as itself too, where it shows.
      const std::string named =
          yamikaze::cli::ShowsAsItself(c)
              ? "'" + yamikaze::cli::Utf8Of(c) + "' (" + std::string(name) + ")"
              : std::string(name);
      const std::string refusal =
          "yamikaze-convert: " + named + " cannot be written in code page 932\n";
      ok &= !Differs(std::string("writing ") + name, refusal, run.status == 1 ? run.err : run.out);
    }
  }
  return head + (bytes ? Hex(*bytes) : std::string("-"));
}

bool IsLeadByte(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

int main(int argc, char** argv) {
  const bool lines = argc > 1 && std::strcmp(argv[1], "--lines") == 0;
  bool ok = true;
  std::string out;
  const auto keep = [&](const std::string& line) {
    if (lines) out += line + "\n";
  };
  for (char32_t c = 0; c <= 0xFFFF; ++c) keep(WriteCharacter(static_cast<char16_t>(c), ok));
  for (int b = 0x01; b <= 0xFF; ++b) keep(ReadCode(QByteArray(1, static_cast<char>(b)), ok));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (int trail = 0x01; trail <= 0xFF; ++trail) {
      QByteArray code;
      code.append(static_cast<char>(lead)).append(static_cast<char>(trail));
      keep(ReadCode(code, ok));
    }
  }
  // The byte 0x00: no text to open, a byte to pass for the filter.
  const QByteArray nul(kPrefix, kPrefixSize + 1);
  if (DecodeFileBytes(nul).detection.encoding != yamikaze::codec::FileEncoding::NotText) {
    std::fprintf(stderr, "reading 00: the window opens it\n");
    ok = false;
  }
  ok &= !Differs("reading 00", Std(*EncodeCodePage932(Converted(QStringLiteral("あ")))) + '\0',
                 Filter(Std(nul), Encoding::Cp932, Encoding::Cp932).out);
  if (!ok) return 1;
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
