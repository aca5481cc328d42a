#include "kana_splicer.h"

#include <algorithm>

namespace yamikaze::cli {
namespace {

constexpr std::size_t kDrainAt = 1 << 16;     // bytes gathered before they go to the spool
constexpr std::size_t kEncodeSlice = 1 << 14;  // code units encoded between two checks of that

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Appends `text` in UTF-8; returns the position of a lone surrogate, or text.size().
std::size_t AppendUtf8(std::u16string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * text.size());  // no code unit takes more than three bytes
  char* to = out.data() + start;
  const auto put = [&to](unsigned value) { *to++ = static_cast<char>(value); };
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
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
      break;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return i;
}

// Appends `text` in code page 932; returns the position of the first
// character it has no code for, or text.size().
std::size_t AppendCp932Text(std::u16string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!AppendCp932(text[i], out)) return i;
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
std::optional<SpliceError> KanaSplicer::Splice(OutputSpool& spool) {
  const std::u16string_view text = converted_;
  std::size_t from = 0;
  std::optional<SpliceError> error;
  for (const std::string_view copy : copies_) {
    const std::size_t placeholder = text.find(kPlaceholder, from);
    error = Encode(text.substr(from, placeholder - from), spool);
    if (!error) error = Hold(copy, spool);
    if (error) break;
    from = placeholder + 1;
  }
  if (!error) error = Encode(text.substr(from), spool);
  if (!error) error = Drain(spool);
  copies_.clear();
  return error;
}

std::optional<SpliceError> KanaSplicer::Encode(std::u16string_view text, OutputSpool& spool) {
  // In slices, so that the bytes of one long run never pile up in memory.
  for (std::size_t at = 0, end; at < text.size(); at = end) {
    end = std::min(at + kEncodeSlice, text.size());
    if (end < text.size() && IsHighSurrogate(text[end - 1])) ++end;  // a pair stays whole
    const std::u16string_view slice = text.substr(at, end - at);
    const std::size_t done =
        encoding_ == Encoding::Utf8 ? AppendUtf8(slice, bytes_) : AppendCp932Text(slice, bytes_);
    if (done < slice.size()) return SpliceError{CharacterAt(text, at + done)};
    if (bytes_.size() >= kDrainAt)
      if (auto error = Drain(spool)) return error;
  }
  return std::nullopt;
}

std::optional<SpliceError> KanaSplicer::Hold(std::string_view bytes, OutputSpool& spool) {
  bytes_.append(bytes);
  return bytes_.size() < kDrainAt ? std::nullopt : Drain(spool);
}

std::optional<SpliceError> KanaSplicer::Drain(OutputSpool& spool) {
  if (!spool.Append(bytes_)) return SpliceError{};
  bytes_.clear();
  return std::nullopt;
}

}  // namespace yamikaze::cli
