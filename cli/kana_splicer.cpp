#include "kana_splicer.h"

#include <algorithm>
#include <cstring>

#include "cp932_table.h"

namespace yamikaze::cli {
namespace {

constexpr std::size_t kEncodeSlice = 1 << 14;  // code units encoded between two checks of the buffer

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Writes `text` in UTF-8 at `to` (at most three bytes a code unit) and moves
// `to` past it, up to the first placeholder or lone surrogate; returns its
// position, or text.size().
std::size_t PutUtf8(std::u16string_view text, char*& to) {
  const auto put = [&to](unsigned value) { *to++ = static_cast<char>(value); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      if (c == 0) return i;
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | c >> 6);
      put(0x80 | (c & 0x3F));
    } else if (!IsHighSurrogate(c) && !IsLowSurrogate(c)) {
      put(0xE0 | c >> 12);
      put(0x80 | (c >> 6 & 0x3F));
      put(0x80 | (c & 0x3F));
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t cp = 0x10000 + ((c - 0xD800u) << 10) + (text[++i] - 0xDC00u);
      put(0xF0 | cp >> 18);
      put(0x80 | (cp >> 12 & 0x3F));
      put(0x80 | (cp >> 6 & 0x3F));
      put(0x80 | (cp & 0x3F));
    } else {
      return i;
    }
  }
  return text.size();
}

// The same in code page 932, up to the first placeholder or character it has no code for.
std::size_t PutCp932(std::u16string_view text, char*& to) {
  const Cp932Table& table = Cp932Table::Get();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint16_t code = table.Code(text[i]);
    if (code == Cp932Table::kNoCode || text[i] == 0) return i;
    if (code > 0xFF) *to++ = static_cast<char>(code >> 8);
    *to++ = static_cast<char>(code & 0xFF);
  }
  return text.size();
}

// The character at `at`, a surrogate pair taken whole.
char32_t CharacterAt(std::u16string_view text, std::size_t at) {
  const char16_t c = text[at];
  if (IsHighSurrogate(c) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]))
    return 0x10000 + ((c - 0xD800u) << 10) + (text[at + 1] - 0xDC00u);
  return c;
}

}  // namespace

std::optional<SpliceError> KanaSplicer::Flush(OutputSpool& spool) {
  converted_.clear();
  converter_.Feed(std::u16string_view(units_).substr(0, used_), converted_);
  used_ = 0;
  return Splice(spool);
}

std::optional<SpliceError> KanaSplicer::Finish(OutputSpool& spool) {
  converted_.clear();
  converter_.Feed(std::u16string_view(units_).substr(0, used_), converted_);
  converter_.Finish(converted_);
  used_ = 0;
  return Splice(spool);
}

// Writes the converted text with each placeholder replaced by its bytes. The
// engine holds back only kana, so every placeholder handed over comes out now.
// In slices, so that the bytes of one long run never pile up in memory.
std::optional<SpliceError> KanaSplicer::Splice(OutputSpool& spool) {
  const std::u16string_view text = converted_;
  auto copy = copies_.begin();
  std::optional<SpliceError> error;
  for (std::size_t at = 0; at < text.size() && !error;) {
    std::size_t end = std::min(at + kEncodeSlice, text.size());
    if (end < text.size() && IsHighSurrogate(text[end - 1])) ++end;  // a pair stays whole
    const std::u16string_view slice = text.substr(at, end - at);
    char* to = bytes_.get() + filled_;
    const std::size_t stop = at + (encoding_ == Encoding::Utf8 ? PutUtf8(slice, to) : PutCp932(slice, to));
    filled_ = static_cast<std::size_t>(to - bytes_.get());
    if (stop == end) {
      at = end;
    } else if (text[stop] == kPlaceholder) {
      error = Hold(*copy++, spool);
      at = stop + 1;
    } else {
      error = SpliceError{CharacterAt(text, stop)};
    }
    if (!error && filled_ >= kDrainAt) error = Drain(spool);
  }
  if (!error) error = Drain(spool);
  copies_.clear();
  return error;
}

std::optional<SpliceError> KanaSplicer::Hold(std::string_view bytes, OutputSpool& spool) {
  if (bytes.size() > kDrainAt) {
    if (auto error = Drain(spool)) return error;
    return spool.Append(bytes) ? std::nullopt : std::optional<SpliceError>(SpliceError{});
  }
  std::memcpy(bytes_.get() + filled_, bytes.data(), bytes.size());
  filled_ += bytes.size();
  return std::nullopt;
}

std::optional<SpliceError> KanaSplicer::Drain(OutputSpool& spool) {
  if (!spool.Append(std::string_view(bytes_.get(), filled_))) return SpliceError{};
  filled_ = 0;
  return std::nullopt;
}

}  // namespace yamikaze::cli
