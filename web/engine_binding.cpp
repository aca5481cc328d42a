// The page's one way into the engine: Convert, exported to JavaScript through
// embind. The text crosses as UTF-16 code units in a Uint16Array each way, so
// that every code unit, a lone surrogate too, comes through unchanged, and a
// megabyte crosses in a few milliseconds (embind's own std::u16string either
// builds the returned string one code unit at a time or decodes it as UTF-16,
// which turns a lone surrogate into U+FFFD).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "yamikaze/engine.h"

namespace {

using emscripten::typed_memory_view;
using emscripten::val;

// Convert(units: Uint16Array) -> Uint16Array.
val ConvertUnits(const val& units) {
  std::u16string text(units["length"].as<std::size_t>(), u'\0');
  val(typed_memory_view(text.size(), reinterpret_cast<std::uint16_t*>(text.data())))
      .call<void>("set", units);
  const std::u16string converted = yamikaze::Convert(text);
  // A copy: the view into wasm memory dies with `converted`.
  return val::global("Uint16Array")
      .new_(typed_memory_view(converted.size(),
                              reinterpret_cast<const std::uint16_t*>(converted.data())));
}

}  // namespace

EMSCRIPTEN_BINDINGS(yamikaze) { emscripten::function("Convert", &ConvertUnits); }
