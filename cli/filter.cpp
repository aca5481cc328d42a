#include "filter.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "output_spool.h"
#include "yamikaze/engine.h"

namespace yamikaze::cli {
namespace {

const char* EncodingLabel(Encoding encoding) {
  return encoding == Encoding::Utf8 ? "UTF-8" : "code page 932";
}

std::string DisplayName(const std::string& file) {
  return file == "-" ? "standard input" : file;
}

void Complain(std::FILE* err, const std::string& message) {
  std::fprintf(err, "yamikaze-convert: %s\n", message.c_str());
}

std::string CharacterName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// Decoded text on its way out: converted as it comes (the converter holds
// back only a kana run that may continue), encoded, and kept in the spool.
class ConversionSink {
 public:
  explicit ConversionSink(Encoding encoding) : encoding_(encoding), encoder_(encoding) {}

  // Takes the next piece of text; false once a failure has been reported.
  bool Put(std::u16string_view text, std::FILE* err) {
    converted_.clear();
    converter_.Feed(text, converted_);
    return Encode(false, err);
  }

  bool Finish(std::FILE* err) {
    converted_.clear();
    converter_.Finish(converted_);
    return Encode(true, err);
  }

  bool CopyTo(std::FILE* out, std::FILE* err) {
    if (spool_.CopyTo(out)) return true;
    Complain(err, std::string("cannot write the output: ") + std::strerror(errno));
    return false;
  }

 private:
  bool Encode(bool last, std::FILE* err) {
    bytes_.clear();
    if (auto bad = encoder_.Encode(converted_, last, bytes_)) {
      Complain(err, CharacterName(bad->character) + " cannot be written in " + EncodingLabel(encoding_));
      return false;
    }
    if (spool_.Append(bytes_)) return true;
    Complain(err, std::string("cannot hold the output in a temporary file: ") + std::strerror(errno));
    return false;
  }

  Encoding encoding_;
  StreamingConverter converter_;
  Encoder encoder_;
  OutputSpool spool_;
  std::u16string converted_;
  std::string bytes_;
};

// Reads one input to its end, block by block, decoding each into `sink`.
bool ReadInput(const std::string& file, std::FILE* in, Encoding encoding, std::size_t readBlock,
               ConversionSink& sink, std::FILE* err) {
  std::FILE* stream = file == "-" ? in : std::fopen(file.c_str(), "rb");
  if (stream == nullptr) {
    Complain(err, DisplayName(file) + ": " + std::strerror(errno));
    return false;
  }
  Decoder decoder(encoding);
  std::string block(readBlock, '\0');
  std::u16string text;
  bool ok = true;
  for (;;) {
    const std::size_t count = std::fread(block.data(), 1, block.size(), stream);
    if (count < block.size() && std::ferror(stream)) {
      Complain(err, DisplayName(file) + ": " + std::strerror(errno));
      ok = false;
      break;
    }
    const bool last = count < block.size();
    text.clear();
    if (auto bad = decoder.Decode(std::string_view(block.data(), count), last, text)) {
      Complain(err, DisplayName(file) + ": byte " + std::to_string(bad->byteOffset) +
                        " is not valid " + EncodingLabel(encoding));
      ok = false;
      break;
    }
    if (!sink.Put(text, err)) {
      ok = false;
      break;
    }
    if (last) break;
  }
  if (stream != in) std::fclose(stream);
  return ok;
}

}  // namespace

int RunFilter(const FilterOptions& options, std::FILE* in, std::FILE* out, std::FILE* err,
              std::size_t readBlock) {
  if (options.help) {
    std::fputs(FilterUsage().c_str(), out);
    return 0;
  }
  if (options.version) {
    std::fputs("yamikaze-convert " YAMIKAZE_VERSION "\n", out);
    return 0;
  }

  // Nothing reaches `out` before every input has been read and converted.
  ConversionSink sink(options.encoding);
  const std::vector<std::string> files = options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  for (const std::string& file : files)
    if (!ReadInput(file, in, options.encoding, readBlock == 0 ? kReadBlock : readBlock, sink, err)) return 1;
  if (!sink.Finish(err) || !sink.CopyTo(out, err)) return 1;
  return 0;
}

}  // namespace yamikaze::cli
