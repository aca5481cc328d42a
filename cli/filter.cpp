#include "filter.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "yamikaze/engine.h"

namespace yamikaze::cli {
namespace {

constexpr std::size_t kReadBlock = 1 << 16;  // bytes read per call

const char* EncodingLabel(Encoding encoding) {
  return encoding == Encoding::Utf8 ? "UTF-8" : "code page 932";
}

std::string DisplayName(const std::string& file) {
  return file == "-" ? "standard input" : file;
}

void Complain(std::FILE* err, const std::string& message) {
  std::fprintf(err, "yamikaze-convert: %s\n", message.c_str());
}

// Reads one input to its end and decodes it, appending to `text`.
bool ReadInput(const std::string& file, std::FILE* in, Encoding encoding, std::u16string& text,
               std::FILE* err) {
  std::FILE* stream = file == "-" ? in : std::fopen(file.c_str(), "rb");
  if (stream == nullptr) {
    Complain(err, DisplayName(file) + ": " + std::strerror(errno));
    return false;
  }
  Decoder decoder(encoding);
  std::string block(kReadBlock, '\0');
  bool ok = true;
  for (;;) {
    const std::size_t count = std::fread(block.data(), 1, block.size(), stream);
    if (count < block.size() && std::ferror(stream)) {
      Complain(err, DisplayName(file) + ": " + std::strerror(errno));
      ok = false;
      break;
    }
    const bool last = count < block.size();
    if (auto bad = decoder.Decode(std::string_view(block.data(), count), last, text)) {
      Complain(err, DisplayName(file) + ": byte " + std::to_string(bad->byteOffset) +
                        " is not valid " + EncodingLabel(encoding));
      ok = false;
      break;
    }
    if (last) break;
  }
  if (stream != in) std::fclose(stream);
  return ok;
}

std::string CharacterName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

}  // namespace

int RunFilter(const FilterOptions& options, std::FILE* in, std::FILE* out, std::FILE* err) {
  if (options.help) {
    std::fputs(FilterUsage().c_str(), out);
    return 0;
  }
  if (options.version) {
    std::fputs("yamikaze-convert " YAMIKAZE_VERSION "\n", out);
    return 0;
  }

  std::u16string text;
  const std::vector<std::string> files = options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  for (const std::string& file : files)
    if (!ReadInput(file, in, options.encoding, text, err)) return 1;

  std::string bytes;
  Encoder encoder(options.encoding);
  if (auto bad = encoder.Encode(Convert(text), true, bytes)) {
    Complain(err, CharacterName(bad->character) + " cannot be written in " + EncodingLabel(options.encoding));
    return 1;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
    Complain(err, std::string("cannot write the output: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace yamikaze::cli
