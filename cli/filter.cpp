#include "filter.h"

#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "character_name.h"
#include "fault.h"
#include "filter_pass.h"
#include "messages.h"
#include "output_spool.h"
#include "output_stream.h"
#include "version.h"
#include "yamikaze/codec/cp932.h"

namespace yamikaze::cli {
namespace {

void Complain(std::FILE* err, const std::string& message) {
  std::fprintf(err, "yamikaze-convert: %s\n", message.c_str());
}

std::string DisplayName(const std::string& file) {
  return file == "-" ? _("standard input") : file;
}

void ComplainOfWrite(std::FILE* err, int error) {
  Complain(err, Format(_("cannot write the output: %s"), ErrorText(error)));
}

// Names the folder: a TMPDIR that does not exist, or that the filter may not
// write in, is the usual cause.
void ComplainOfSpool(std::FILE* err, const std::string& folder, int error) {
  Complain(err, Format(_("cannot hold the output in a temporary file in %s: %s"), folder.c_str(),
                       ErrorText(error)));
}

// Without a string of its own: memory has just run out.
void ComplainOfMemory(std::FILE* err) {
  std::fputs("yamikaze-convert: ", err);
  std::fputs(_("out of memory"), err);
  std::fputs("\n", err);
}

// Whether `bytes` are the start of a UTF-8 sequence that the end of the input cut.
bool CutUtf8Sequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || bytes.size() >= length) return false;
  for (std::size_t k = 1; k < bytes.size(); ++k)
    if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) return false;
  return true;
}

// Whether the input from its first bad UTF-8 byte, `kept` (Fault::tail),
// reads as code page 932 as far as kHintReach bytes: a Shift_JIS file read as
// UTF-8 fails at the first byte of a character. A UTF-8 character cut by the
// end of the input is no sign of it.
bool ReadsAsCp932(std::string_view kept) {
  const bool complete = kept.size() <= kHintReach;  // all the input has left
  const std::string_view tail = kept.substr(0, kHintReach);
  if (tail.size() < 2 || (complete && CutUtf8Sequence(tail))) return false;
  const auto bad = codec::FirstBadCp932(tail);
  return !bad || (!complete && *bad + 1 == tail.size());  // a lead byte that the reach cut
}

// The position counts from 1, as cmp counts bytes.
void ComplainOfBadByte(std::FILE* err, const std::string& file, Encoding encoding,
                       std::size_t offset, std::string_view tail) {
  const std::string at = std::to_string(offset + 1);
  const std::string name = DisplayName(file);
  if (encoding == Encoding::Cp932)
    return Complain(err,
                    Format(_("%s: byte %s is not valid code page 932"), name.c_str(), at.c_str()));
  if (encoding != Encoding::Utf8)
    return Complain(
        err, Format(_("%s: byte %s is not valid %s"), name.c_str(), at.c_str(), LabelOf(encoding)));
  if (ReadsAsCp932(tail))
    return Complain(err, Format(_("%s: byte %s is not valid UTF-8 (it reads as code page 932: "
                                  "try --encoding cp932)"),
                                name.c_str(), at.c_str()));
  Complain(err, Format(_("%s: byte %s is not valid UTF-8"), name.c_str(), at.c_str()));
}

// Named as itself and by its code, or by its code alone where it would not show.
void ComplainOfUnencodable(std::FILE* err, Encoding encoding, char32_t character) {
  const std::string code = CodeOf(character);
  if (!ShowsAsItself(character))
    return Complain(err, encoding == Encoding::Utf8
                             ? Format(_("%s cannot be written in UTF-8"), code.c_str())
                             : Format(_("%s cannot be written in code page 932"), code.c_str()));
  const std::string itself = Utf8Of(character);
  Complain(err,
           encoding == Encoding::Utf8
               ? Format(_("'%s' (%s) cannot be written in UTF-8"), itself.c_str(), code.c_str())
               : Format(_("'%s' (%s) cannot be written in code page 932"), itself.c_str(),
                        code.c_str()));
}

void ComplainOfNoMark(std::FILE* err, const std::string& file) {
  Complain(err, Format(_("%s: no byte-order mark tells the order of its UTF-16: name it, "
                         "-f utf-16le or -f utf-16be"),
                       DisplayName(file).c_str()));
}

// The one line of a fault.
// `spool`: where --whole holds the output.
void ComplainOf(const Fault& fault, const FilterOptions& options,
                const std::vector<std::string>& files, const OutputSpool* spool, std::FILE* err) {
  switch (fault.kind) {
    case Fault::Kind::kCannotOpen:
    case Fault::Kind::kCannotRead:
      return Complain(err, DisplayName(files[fault.input]) + ": " + ErrorText(fault.error));
    case Fault::Kind::kBadByte:
      return ComplainOfBadByte(err, files[fault.input], options.from, fault.offset, fault.tail);
    case Fault::Kind::kNoByteOrderMark:
      return ComplainOfNoMark(err, files[fault.input]);
    case Fault::Kind::kUnencodable:
      return ComplainOfUnencodable(err, options.to, fault.character);
    case Fault::Kind::kOutputFailed:
      return spool != nullptr ? ComplainOfSpool(err, spool->Folder(), fault.error)
                              : ComplainOfWrite(err, fault.error);
    case Fault::Kind::kOutOfMemory:
      return ComplainOfMemory(err);
  }
}

// Writes `text` to `out` and flushes it; false with errno when that fails.
bool WriteAll(const std::string& text, std::FILE* out) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// The conversion with its output as it comes.
int Stream(const FilterOptions& options, const std::vector<std::string>& files, std::FILE* in,
           std::FILE* out, std::FILE* err, std::size_t readBlock, std::size_t pieceSize) {
  OutputStream stream(out);
  std::optional<Fault> fault = FilterPass(options, files, in, stream, readBlock, pieceSize).Run();
  // What was converted before a fault is written before the fault is told;
  // an output that fails then is the fault to tell.
  if (!stream.Flush() && !(fault && fault->kind == Fault::Kind::kOutputFailed))
    fault = Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
  if (!fault) return 0;
  ComplainOf(*fault, options, files, nullptr, err);
  return 1;
}

// --whole: nothing reaches `out` before every input has been read and converted.
int Whole(const FilterOptions& options, const std::vector<std::string>& files, std::FILE* in,
          std::FILE* out, std::FILE* err, std::size_t readBlock, std::size_t pieceSize) {
  OutputSpool spool;
  if (auto fault = FilterPass(options, files, in, spool, readBlock, pieceSize).Run()) {
    ComplainOf(*fault, options, files, &spool, err);
    return 1;
  }
  if (!spool.Finish()) {
    ComplainOfSpool(err, spool.Folder(), errno);
    return 1;
  }
  if (!spool.CopyTo(out)) {
    ComplainOfWrite(err, errno);
    return 1;
  }
  return 0;
}

}  // namespace

int RunFilter(const FilterOptions& options, std::FILE* in, std::FILE* out, std::FILE* err,
              std::size_t readBlock, std::size_t pieceSize) {
  if (options.help || options.version) {
    if (WriteAll(options.help ? FilterUsage() : "yamikaze-convert " YAMIKAZE_VERSION "\n", out))
      return 0;
    ComplainOfWrite(err, errno);
    return 1;
  }
  if (readBlock == 0) readBlock = kReadBlock;
  if (pieceSize == 0) pieceSize = kPieceSize;
  try {
    const std::vector<std::string> files =
        options.files.empty() ? std::vector<std::string>{"-"} : options.files;
    return options.whole ? Whole(options, files, in, out, err, readBlock, pieceSize)
                         : Stream(options, files, in, out, err, readBlock, pieceSize);
  } catch (const std::bad_alloc&) {
    // What the filter held is freed by now; what it wrote stays written.
    std::fflush(out);
    ComplainOfMemory(err);
    return 1;
  }
}

}  // namespace yamikaze::cli
