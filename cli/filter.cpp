#include "filter.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "byte_walk.h"
#include "kana_splicer.h"
#include "messages.h"
#include "output_spool.h"
#include "version.h"

namespace yamikaze::cli {
namespace {

// Longest character cut by the end of a block and carried into the next.
constexpr std::size_t kLongestCut = 4;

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

void ComplainOfBadByte(std::FILE* err, const std::string& file, Encoding encoding,
                       std::size_t offset) {
  const std::string at = std::to_string(offset);
  Complain(err, encoding == Encoding::Utf8 ? Format(_("%s: byte %s is not valid UTF-8"),
                                                    DisplayName(file).c_str(), at.c_str())
                                           : Format(_("%s: byte %s is not valid code page 932"),
                                                    DisplayName(file).c_str(), at.c_str()));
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
bool ReadInput(const std::string& file, std::FILE* in, Encoding encoding, std::size_t readBlock,
               KanaSplicer& splicer, OutputSpool& spool, std::FILE* err) {
  std::FILE* stream = file == "-" ? in : std::fopen(file.c_str(), "rb");
  if (stream == nullptr) {
    Complain(err, DisplayName(file) + ": " + std::strerror(errno));
    return false;
  }
  const auto walk = encoding == Encoding::Utf8 ? WalkUtf8 : WalkCp932;
  std::string block(readBlock + kLongestCut, '\0');
  std::size_t carried = 0;  // bytes of a cut character at the front of the block
  std::size_t offset = 0;   // of the block's first byte in the input
  bool ok = true;
  for (;;) {
    const std::size_t count = std::fread(block.data() + carried, 1, readBlock, stream);
    if (count < readBlock && std::ferror(stream)) {
      Complain(err, DisplayName(file) + ": " + std::strerror(errno));
      ok = false;
      break;
    }
    const bool last = count < readBlock;
    const std::size_t size = carried + count;
    const WalkResult walked = walk(std::string_view(block.data(), size), last, splicer);
    if (walked.badByte) {
      ComplainOfBadByte(err, file, encoding, offset + *walked.badByte);
      ok = false;
      break;
    }
    if (auto error = splicer.Flush(spool)) {
      ComplainOf(*error, encoding, err);
      ok = false;
      break;
    }
    carried = size - walked.taken;
    std::memmove(block.data(), block.data() + walked.taken, carried);
    offset += walked.taken;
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
  KanaSplicer splicer(options.encoding);
  OutputSpool spool;
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  for (const std::string& file : files)
    if (!ReadInput(file, in, options.encoding, readBlock == 0 ? kReadBlock : readBlock, splicer,
                   spool, err))
      return 1;
  if (auto error = splicer.Finish(spool)) {
    ComplainOf(*error, options.encoding, err);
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
