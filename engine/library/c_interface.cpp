// The C interface over the engine: each call decodes, converts and encodes on
// its own locals, so calls share nothing and no exception crosses into C (an
// allocation that fails becomes YAMIKAZE_OUT_OF_MEMORY).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bulk_utf8.h"
#include "version.h"
#include "yamikaze/codec/utf8.h"
#include "yamikaze/engine.h"
#include "yamikaze/yamikaze.h"

namespace {

using yamikaze::codec::kMostUtf8PerUnit;
using yamikaze::codec::Utf8Length;
using yamikaze::library::ReadUtf8Bulk;
using yamikaze::library::WriteUtf8Bulk;

// Runs `body`, turning a failed allocation (or a length past what a string
// holds) into its status.
template <typename Body>
yamikaze_status Guarded(Body body) noexcept {
  // The function is noexcept, so an exception of a type not caught here would end the process
  // instead of reaching the C caller.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return YAMIKAZE_OUT_OF_MEMORY;
  } catch (const std::length_error&) {
    return YAMIKAZE_OUT_OF_MEMORY;
  }
}

// The conversion of UTF-8 `text` in UTF-16, or the status that stops it. The
// text is decoded into memory left uninitialised, one unit a byte at most.
yamikaze_status ConvertedUtf8(const char* text, std::size_t length, std::u16string& converted,
                              std::size_t* error_offset) {
  const std::unique_ptr<char16_t[]> units(new char16_t[length]);
  const yamikaze::codec::Utf8Reading read =
      ReadUtf8Bulk(std::string_view(text, length), units.get());
  if (read.firstBad) {
    if (error_offset != nullptr) *error_offset = *read.firstBad;
    return YAMIKAZE_INVALID_UTF8;
  }
  converted = yamikaze::Convert(std::u16string_view(units.get(), read.units));
  return YAMIKAZE_OK;
}

std::u16string ConvertedUtf16(const uint16_t* text, std::size_t length) {
  // The caller's units are read as char16_t, the same 16-bit unsigned type.
  return yamikaze::Convert(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// A text of `length` elements and a NUL from malloc, for yamikaze_free.
template <typename Unit>
Unit* Allocated(std::size_t length) {
  // Keeps (length + 1) * sizeof(Unit) from wrapping round to a small allocation. With two-byte
  // units and a 64-bit size_t, the largest length let through is 2^63 - 2, which asks for 2^64 - 2
  // bytes.
  if (length >= SIZE_MAX / sizeof(Unit)) throw std::bad_alloc();
  void* memory = std::malloc((length + 1) * sizeof(Unit));
  if (memory == nullptr) throw std::bad_alloc();
  return static_cast<Unit*>(memory);
}

}  // namespace

extern "C" {

// The texts are string literals, so the caller must not free them.
const char* yamikaze_status_text(yamikaze_status status) {
  switch (status) {
    case YAMIKAZE_OK:
      return "success";
    case YAMIKAZE_INVALID_UTF8:
      return "invalid UTF-8";
    case YAMIKAZE_BUFFER_TOO_SMALL:
      return "buffer too small";
    case YAMIKAZE_OUT_OF_MEMORY:
      return "out of memory";
    case YAMIKAZE_INVALID_ARGUMENT:
      return "invalid argument";
  }
  // Reached when a C caller passes a number that is none of the enumerators.
  return "unknown status";
}

const char* yamikaze_version(void) { return YAMIKAZE_VERSION; }

yamikaze_status yamikaze_convert_utf8(const char* text, size_t length, char* buffer,
                                      size_t capacity, size_t* result_length,
                                      size_t* error_offset) {
  if ((text == nullptr && length != 0) || (buffer == nullptr && capacity != 0) ||
      result_length == nullptr) {
    return YAMIKAZE_INVALID_ARGUMENT;
  }
  return Guarded([&] {
    std::u16string converted;
    if (const yamikaze_status status = ConvertedUtf8(text, length, converted, error_offset)) {
      return status;
    }
    // A buffer with room for the longest result is written at once, else
    // the result is measured first.
    if (capacity / kMostUtf8PerUnit >= converted.size()) {
      *result_length = static_cast<std::size_t>(WriteUtf8Bulk(converted, buffer) - buffer);
      return YAMIKAZE_OK;
    }
    *result_length = Utf8Length(converted);
    if (*result_length > capacity) return YAMIKAZE_BUFFER_TOO_SMALL;
    WriteUtf8Bulk(converted, buffer);
    return YAMIKAZE_OK;
  });
}

// The result is written into room for its longest and the room then cut to
// its length: one pass over it instead of a measure and a write.
yamikaze_status yamikaze_convert_utf8_alloc(const char* text, size_t length, char** result,
                                            size_t* result_length, size_t* error_offset) {
  if ((text == nullptr && length != 0) || result == nullptr) return YAMIKAZE_INVALID_ARGUMENT;
  *result = nullptr;
  return Guarded([&] {
    std::u16string converted;
    if (const yamikaze_status status = ConvertedUtf8(text, length, converted, error_offset)) {
      return status;
    }
    if (converted.size() > SIZE_MAX / kMostUtf8PerUnit) throw std::bad_alloc();
    char* out = Allocated<char>(converted.size() * kMostUtf8PerUnit);
    const std::size_t bytes = static_cast<std::size_t>(WriteUtf8Bulk(converted, out) - out);
    out[bytes] = '\0';
    if (char* cut = static_cast<char*>(std::realloc(out, bytes + 1))) out = cut;
    *result = out;
    if (result_length != nullptr) *result_length = bytes;
    return YAMIKAZE_OK;
  });
}

yamikaze_status yamikaze_convert_utf16(const uint16_t* text, size_t length, uint16_t* buffer,
                                       size_t capacity, size_t* result_length) {
  if ((text == nullptr && length != 0) || (buffer == nullptr && capacity != 0) ||
      result_length == nullptr) {
    return YAMIKAZE_INVALID_ARGUMENT;
  }
  return Guarded([&] {
    // There is no decoding step here, hence no error offset and no invalid-text status.
    const std::u16string converted = ConvertedUtf16(text, length);
    *result_length = converted.size();
    // Both sides count 16-bit units, not bytes.
    if (converted.size() > capacity) return YAMIKAZE_BUFFER_TOO_SMALL;
    // An empty result may come with a null buffer, which memcpy must not be given even for zero
    // bytes.
    if (!converted.empty()) std::memcpy(buffer, converted.data(), converted.size() * 2);
    return YAMIKAZE_OK;
  });
}

yamikaze_status yamikaze_convert_utf16_alloc(const uint16_t* text, size_t length, uint16_t** result,
                                             size_t* result_length) {
  if ((text == nullptr && length != 0) || result == nullptr) return YAMIKAZE_INVALID_ARGUMENT;
  *result = nullptr;
  return Guarded([&] {
    const std::u16string converted = ConvertedUtf16(text, length);
    uint16_t* out = Allocated<uint16_t>(converted.size());
    if (!converted.empty()) std::memcpy(out, converted.data(), converted.size() * 2);
    out[converted.size()] = 0;
    *result = out;
    // The length is optional, but where the text itself holds a U+0000 the terminator alone does
    // not show its end.
    if (result_length != nullptr) *result_length = converted.size();
    return YAMIKAZE_OK;
  });
}

// Pairs with the malloc in Allocated, so the memory goes back to the C runtime that gave it even
// if the calling program uses another. Null is allowed and does nothing.
void yamikaze_free(void* result) { std::free(result); }

}  // extern "C"
