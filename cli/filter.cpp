#include "filter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "byte_walk.h"
#include "kana_splicer.h"
#include "messages.h"
#include "output_spool.h"
#include "version.h"
#include "yamikaze/codec/cp932.h"

namespace yamikaze::cli {
namespace {

// Longest character cut by the end of a block and carried into the next.
constexpr std::size_t kLongestCut = 4;

// The UTF-8 byte-order mark: at the start of an input it is not part of the
// text, so that a long-vowel mark after it is still the text's first character.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void Complain(std::FILE* err, const std::string& message) {
  std::fprintf(err, "yamikaze-convert: %s\n", message.c_str());
}

std::string DisplayName(const std::string& file) {
  return file == "-" ? _("standard input") : file;
}

void ComplainOfWrite(std::FILE* err) {
  Complain(err, Format(_("cannot write the output: %s"), std::strerror(errno)));
}

void ComplainOfSpool(std::FILE* err) {
  Complain(err, Format(_("cannot hold the output in a temporary file: %s"), std::strerror(errno)));
}

// Bytes from the bad one that the hint looks at.
constexpr std::size_t kHintReach = 256;

// Whether `bytes` are the start of a UTF-8 sequence that the end of the input cut.
bool CutUtf8Sequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || bytes.size() >= length) return false;
  for (std::size_t k = 1; k < bytes.size(); ++k)
    if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) return false;
  return true;
}

// Whether the input from its first bad UTF-8 byte, `tail` (up to kHintReach
// bytes; `complete` when that is all the input has), reads as code page 932:
// a Shift_JIS file read as UTF-8 fails at the first byte of a character.
// A UTF-8 character cut by the end of the input is no sign of it.
bool ReadsAsCp932(std::string_view tail, bool complete) {
  if (tail.size() < 2 || (complete && CutUtf8Sequence(tail))) return false;
  const auto bad = codec::FirstBadCp932(tail);
  return !bad || (!complete && *bad + 1 == tail.size());  // a lead byte that the reach cut
}

// `tail` is the input from the bad byte on, up to kHintReach bytes; `complete`
// when it is all the rest.
void ComplainOfBadByte(std::FILE* err, const std::string& file, Encoding encoding,
                       std::size_t offset, std::string_view tail, bool complete) {
  const std::string at = std::to_string(offset);
  const std::string name = DisplayName(file);
  if (encoding == Encoding::Cp932)
    return Complain(err,
                    Format(_("%s: byte %s is not valid code page 932"), name.c_str(), at.c_str()));
  if (ReadsAsCp932(tail, complete))
    return Complain(err, Format(_("%s: byte %s is not valid UTF-8 (it reads as code page 932: "
                                  "try --encoding cp932)"),
                                name.c_str(), at.c_str()));
  Complain(err, Format(_("%s: byte %s is not valid UTF-8"), name.c_str(), at.c_str()));
}

// One failed flush, told as what went wrong.
void ComplainOf(const SpliceError& error, Encoding encoding, std::FILE* err) {
  if (!error.unencodable) return ComplainOfSpool(err);
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*error.unencodable));
  Complain(err, encoding == Encoding::Utf8
                    ? Format(_("%s cannot be written in UTF-8"), name)
                    : Format(_("%s cannot be written in code page 932"), name));
}

// Writes `text` to `out` and flushes it; false with errno when that fails.
bool WriteAll(const std::string& text, std::FILE* out) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// Reads one input to its end, block by block, walking each into `splicer` and
// the converted bytes into `spool`.
// The byte-order mark of the first input is written again when the output is
// UTF-8 (`keepMark`); every input's is taken out of its text.
bool ReadInput(const std::string& file, std::FILE* in, const FilterOptions& options, bool keepMark,
               std::size_t readBlock, KanaSplicer& splicer, OutputSpool& spool, std::FILE* err) {
  const Encoding encoding = options.from;
  std::FILE* stream = file == "-" ? in : std::fopen(file.c_str(), "rb");
  if (stream == nullptr) {
    Complain(err, DisplayName(file) + ": " + std::strerror(errno));
    return false;
  }
  const auto walk = encoding == Encoding::Utf8 ? WalkUtf8 : WalkCp932;
  const Handover handover = options.from == options.to ? Handover::Kana : Handover::BeyondAscii;
  std::string block(readBlock + kLongestCut, '\0');
  std::size_t carried = 0;  // bytes of a cut character at the front of the block
  std::size_t offset = 0;   // of the block's first byte in the input
  bool markPending = encoding == Encoding::Utf8;  // a byte-order mark may still start the input
  bool ok = true;
  for (;;) {
    const std::size_t count = std::fread(block.data() + carried, 1, readBlock, stream);
    if (count < readBlock && std::ferror(stream)) {
      Complain(err, DisplayName(file) + ": " + std::strerror(errno));
      ok = false;
      break;
    }
    const bool last = count < readBlock;
    std::size_t size = carried + count;
    std::size_t skip = 0;  // the byte-order mark at the front of the block
    if (markPending) {
      const std::string_view start(block.data(), size);
      if (!last && size < kUtf8Mark.size() && kUtf8Mark.starts_with(start)) {
        carried = size;
        continue;
      }
      markPending = false;
      if (start.starts_with(kUtf8Mark)) {
        skip = kUtf8Mark.size();
        if (keepMark && options.to == Encoding::Utf8 && !spool.Append(kUtf8Mark)) {
          ComplainOfSpool(err);
          ok = false;
          break;
        }
      }
    }
    const WalkResult walked =
        walk(std::string_view(block.data() + skip, size - skip), last, handover, splicer);
    if (walked.badByte) {
      const std::size_t bad = skip + *walked.badByte;
      std::string tail = block.substr(bad, std::min(size - bad, kHintReach));
      bool complete = last && size - bad <= kHintReach;
      if (!last && tail.size() < kHintReach) {  // the rest of the reach, past the block
        tail.resize(kHintReach);
        const std::size_t more =
            std::fread(tail.data() + (size - bad), 1, kHintReach - (size - bad), stream);
        complete = size - bad + more < kHintReach;
        tail.resize(size - bad + more);
      }
      ComplainOfBadByte(err, file, encoding, offset + bad, tail, complete);
      ok = false;
      break;
    }
    if (auto error = splicer.Flush(spool)) {
      ComplainOf(*error, options.to, err);
      ok = false;
      break;
    }
    carried = size - skip - walked.taken;
    std::memmove(block.data(), block.data() + skip + walked.taken, carried);
    offset += skip + walked.taken;
    if (last) break;
  }
  if (stream != in) std::fclose(stream);
  return ok;
}

}  // namespace

int RunFilter(const FilterOptions& options, std::FILE* in, std::FILE* out, std::FILE* err,
              std::size_t readBlock) {
  if (options.help || options.version) {
    if (WriteAll(options.help ? FilterUsage() : "yamikaze-convert " YAMIKAZE_VERSION "\n", out))
      return 0;
    ComplainOfWrite(err);
    return 1;
  }

  // Nothing reaches `out` before every input has been read and converted.
  KanaSplicer splicer(options.to);
  OutputSpool spool;
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!ReadInput(files[i], in, options, i == 0, readBlock == 0 ? kReadBlock : readBlock, splicer,
                   spool, err))
      return 1;
  if (auto error = splicer.Finish(spool)) {
    ComplainOf(*error, options.to, err);
    return 1;
  }
  if (!spool.Finish()) {
    ComplainOfSpool(err);
    return 1;
  }
  if (!spool.CopyTo(out)) {
    ComplainOfWrite(err);
    return 1;
  }
  return 0;
}

}  // namespace yamikaze::cli
