// The page's one way into the engine and the codec, exported to JavaScript
// through embind: Convert, StreamingConverter (the engine worker's, for a
// text that it converts in pieces), and the text-file codec the window and
// the filter share (DetectEncoding, DecodeFile, DecodeFileAs, EncodeCp932). Texts cross as UTF-16
// code units in a Uint16Array each way, so that every code unit, a lone surrogate too, comes
// through unchanged, and a megabyte crosses in a few milliseconds (embind's own std::u16string
// either builds the returned string one code unit at a time or decodes it as UTF-16, which turns a
// lone surrogate into U+FFFD); bytes cross as a Uint8Array. An allocation that fails throws a
// RangeError("out of memory") into the caller, and the module stays usable.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/file_text.h"
#include "yamikaze/engine.h"

namespace {

using emscripten::typed_memory_view;
using emscripten::val;
namespace codec = yamikaze::codec;

std::u16string UnitsFrom(const val& units) {
  std::u16string text(units["length"].as<std::size_t>(), u'\0');
  val(typed_memory_view(text.size(), reinterpret_cast<std::uint16_t*>(text.data())))
      .call<void>("set", units);
  return text;
}

std::string BytesFrom(const val& bytes) {
  std::string data(bytes["length"].as<std::size_t>(), '\0');
  val(typed_memory_view(data.size(), reinterpret_cast<std::uint8_t*>(data.data())))
      .call<void>("set", bytes);
  return data;
}

// Copies: a view into wasm memory dies with the string it shows.
val UnitsTo(const std::u16string& text) {
  return val::global("Uint16Array")
      .new_(typed_memory_view(text.size(), reinterpret_cast<const std::uint16_t*>(text.data())));
}

val BytesTo(const std::string& bytes) {
  return val::global("Uint8Array")
      .new_(typed_memory_view(bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

std::string NameOf(codec::FileEncoding encoding) {
  return encoding == codec::FileEncoding::NotText ? "not text"
                                                  : std::string(codec::EncodingName(encoding));
}

// Every encoding a file is read in, in the order the page offers them.
constexpr codec::FileEncoding kEncodings[] = {
    codec::FileEncoding::Utf8,    codec::FileEncoding::Cp932,   codec::FileEncoding::EucJp,
    codec::FileEncoding::Utf16Le, codec::FileEncoding::Utf16Be, codec::FileEncoding::Iso2022Jp};

codec::FileEncoding EncodingNamed(const std::string& name) {
  for (const codec::FileEncoding encoding : kEncodings)
    if (codec::EncodingName(encoding) == name) return encoding;
  return codec::FileEncoding::NotText;
}

val ReadableTo(const codec::EncodingSet& readable) {
  val names = val::array();
  for (const codec::FileEncoding encoding : kEncodings)
    if (readable.Has(encoding)) names.call<void>("push", NameOf(encoding));
  return names;
}

val DetectionTo(const codec::Detection& detection) {
  val result = val::object();
  result.set("encoding", NameOf(detection.encoding));
  result.set("markSize", static_cast<double>(detection.markSize));
  result.set("guessed", detection.guessed);
  result.set("alternative", detection.guessed ? NameOf(detection.alternative) : std::string());
  result.set("readable", ReadableTo(detection.readable));
  return result;
}

// The result of `body`, or a RangeError thrown into JavaScript when memory
// runs out. It is thrown once the C++ exception is done with, so that
// nothing of it is left behind in the module.
template <typename Body>
val OrOutOfMemory(Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  val::global("RangeError").new_(std::string("out of memory")).throw_();
}

// Convert(units: Uint16Array) -> Uint16Array.
val ConvertUnits(const val& units) {
  return OrOutOfMemory([&] { return UnitsTo(yamikaze::Convert(UnitsFrom(units))); });
}

// new StreamingConverter(); Feed(units: Uint16Array) -> Uint16Array, the
// conversion of the text so far but for a kana run the next piece may go
// on; Finish() -> Uint16Array, the rest. delete() releases it.
class StreamingUnits {
 public:
  val Feed(const val& units) {
    return OrOutOfMemory([&] {
      std::u16string out;
      converter_.Feed(UnitsFrom(units), out);
      return UnitsTo(out);
    });
  }

  val Finish() {
    return OrOutOfMemory([&] {
      std::u16string out;
      converter_.Finish(out);
      return UnitsTo(out);
    });
  }

 private:
  yamikaze::StreamingConverter converter_;
};

// DetectEncoding(bytes: Uint8Array) -> {encoding, markSize, guessed, alternative,
// readable}: encoding "Shift_JIS", "UTF-8", "UTF-16LE", "UTF-16BE", "EUC-JP",
// "ISO-2022-JP" or "not text"; alternative the other encoding the bytes read
// in when guessed; readable the names of those that read every byte.
val DetectEncoding(const val& bytes) {
  return OrOutOfMemory([&] { return DetectionTo(codec::DetectEncoding(BytesFrom(bytes))); });
}

val FileTextTo(const codec::FileText& read) {
  val result = DetectionTo(read.detection);
  result.set("text", UnitsTo(read.decoded.text));
  result.set("replaced", static_cast<double>(read.decoded.replaced));
  result.set("firstBad",
             read.decoded.firstBad ? static_cast<double>(*read.decoded.firstBad) : -1.0);
  return result;
}

// DecodeFile(bytes: Uint8Array) -> the same, and text (Uint16Array, without
// the byte-order mark), replaced (sequences read as U+FFFD) and firstBad (the
// offset of the first, or -1).
val DecodeFile(const val& bytes) {
  return OrOutOfMemory([&] { return FileTextTo(codec::ReadFileText(BytesFrom(bytes))); });
}

// DecodeFileAs(bytes: Uint8Array, encoding: string) -> the same, the bytes
// read in the encoding the user chose (its name as above): no guess.
val DecodeFileAs(const val& bytes, const std::string& encoding) {
  return OrOutOfMemory(
      [&] { return FileTextTo(codec::ReadFileTextAs(BytesFrom(bytes), EncodingNamed(encoding))); });
}

// EncodeCp932(units: Uint16Array) -> Uint8Array, or null when a code unit has
// no code in code page 932.
val EncodeCp932(const val& units) {
  return OrOutOfMemory([&] {
    const codec::EncodedText encoded = codec::EncodeCp932(UnitsFrom(units));
    return encoded.firstUnencodable ? val::null() : BytesTo(encoded.bytes);
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(yamikaze) {
  emscripten::function("Convert", &ConvertUnits);
  emscripten::class_<StreamingUnits>("StreamingConverter")
      .constructor<>()
      .function("Feed", &StreamingUnits::Feed)
      .function("Finish", &StreamingUnits::Finish);
  emscripten::function("DetectEncoding", &DetectEncoding);
  emscripten::function("DecodeFile", &DecodeFile);
  emscripten::function("DecodeFileAs", &DecodeFileAs);
  emscripten::function("EncodeCp932", &EncodeCp932);
}
