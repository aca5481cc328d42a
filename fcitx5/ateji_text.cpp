/*
 * Converts UTF-8 text through a C function and maps places in the original to places in the
 * result. ConvertedCommit does one conversion and owns its buffer; ConvertedPreedit converts the
 * joined pieces once, then converts the text before each inner piece end and the cursor to find
 * where to cut.
 */
#include "ateji_text.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

namespace yamikaze::fcitx5 {

namespace {

struct FreeResult {
  void operator()(char* result) const { yamikaze_free(result); }
};

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The length of the common start of the two texts, cut back to a whole character.
std::size_t CommonStart(std::string_view a, std::string_view b) {
  const auto [a_end, b_end] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  // The mismatch may fall inside a character: か (E3 81 8B) and き (E3 81 8D) share two bytes, but
  // b[2] and b[1] are continuation bytes, so the length goes back to 0.
  std::size_t length = static_cast<std::size_t>(a_end - a.begin());
  while (length > 0 && length < b.size() && IsContinuationByte(b[length])) --length;
  return length;
}

// Where a place in the original text falls in the whole conversion.
std::optional<std::size_t> ConvertedPlace(std::string_view text, std::size_t place,
                                          std::string_view converted, ConvertUtf8 convert) {
  if (place == 0) return 0;
  if (place == text.size()) return converted.size();
  const std::optional<std::string> before = ConvertedCommit(text.substr(0, place), convert);
  if (!before) return std::nullopt;
  return CommonStart(*before, converted);
}

std::optional<Preedit> ConvertedPreeditOrThrow(const Preedit& preedit, ConvertUtf8 convert) {
  std::string text;
  for (const std::string& piece : preedit.pieces) text += piece;
  // A cursor of -1 becomes a huge number here, so each use of it is guarded by preedit.cursor >=
  // 0.
  const std::size_t cursor = static_cast<std::size_t>(preedit.cursor);
  if (preedit.cursor < -1 || (preedit.cursor >= 0 && cursor > text.size()) ||
      (preedit.cursor >= 0 && cursor < text.size() && IsContinuationByte(text[cursor]))) {
    return std::nullopt;
  }
  const std::optional<std::string> converted = ConvertedCommit(text, convert);
  if (!converted) return std::nullopt;

  Preedit result;
  std::size_t start = 0;  // of the piece in the original
  std::size_t converted_start = 0;
  for (std::size_t i = 0; i < preedit.pieces.size(); ++i) {
    const std::size_t end = start + preedit.pieces[i].size();
    // The last piece takes all that remains, so the joined pieces equal the whole conversion.
    std::optional<std::size_t> converted_end = i + 1 == preedit.pieces.size()
                                                   ? converted->size()
                                                   : ConvertedPlace(text, end, *converted, convert);
    if (!converted_end) return std::nullopt;
    // A later place never comes before an earlier one.
    converted_end = std::max(*converted_end, converted_start);
    // Pushed even when empty, which keeps the piece count and indexes of the original.
    result.pieces.push_back(converted->substr(converted_start, *converted_end - converted_start));
    converted_start = *converted_end;
    start = end;
  }
  if (preedit.cursor >= 0) {
    const std::optional<std::size_t> place = ConvertedPlace(text, cursor, *converted, convert);
    if (!place) return std::nullopt;
    result.cursor = static_cast<int>(*place);
  }
  return result;
}

}  // namespace

std::optional<std::string> ConvertedCommit(std::string_view text, ConvertUtf8 convert) {
  char* result = nullptr;
  size_t length = 0;
  if (convert(text.data(), text.size(), &result, &length, nullptr) != YAMIKAZE_OK) {
    yamikaze_free(result);
    return std::nullopt;
  }
  // Owned before the copy, since building the string may throw and the buffer must still be freed.
  const std::unique_ptr<char, FreeResult> owned(result);
  try {
    return std::string(result, length);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Preedit> ConvertedPreedit(const Preedit& preedit, ConvertUtf8 convert) {
  try {
    return ConvertedPreeditOrThrow(preedit, convert);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace yamikaze::fcitx5
