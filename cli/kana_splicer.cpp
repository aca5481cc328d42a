#include "kana_splicer.h"

#include <algorithm>
#include <cstring>

#include "surrogates.h"
#include "utf8_splice_block.h"
#include "yamikaze/codec/cp932_table.h"

namespace yamikaze::cli {
namespace {

using codec::Cp932Table;

// Where a slice of converted text is written: at `to`, each placeholder as
// the bytes of the next copy, while `to` is short of `full` and the copy no
// longer than kLongestInlineCopy. A write may run up to kOverwrite bytes past
// its end, and a short copy be read as far past its end while short of
// `readable`: the next write covers what they add. `block` writes the common
// stretches a block at a time, where the block path has it.
struct Target {
  char* to;
  const char* full;
  const char* readable;
  const std::string_view* copy;
  Utf8SpliceBlock block;
  static constexpr std::size_t kLongestInlineCopy = 1 << 16;
  static constexpr std::size_t kShortCopy = 16;

  // False for a placeholder it leaves to the caller.
  bool PutCopy() {
    const std::size_t size = copy->size();
    if (to >= full || size > kLongestInlineCopy) return false;
    // Most copies between kana are a few bytes: one move of a fixed size
    // instead of a call.
    if (size <= kShortCopy && static_cast<std::size_t>(readable - copy->data()) >= kShortCopy) {
      char bytes[kShortCopy];
      std::memcpy(bytes, copy->data(), kShortCopy);
      std::memcpy(to, bytes, kShortCopy);
    } else {
      std::memcpy(to, copy->data(), size);
    }
    to += size;
    ++copy;
    return true;
  }

  // The three bytes of `c`, from U+0800, in one write of four.
  void PutThreeBytes(char16_t c) { to = PutThreeBytes(c, to); }
  static char* PutThreeBytes(char16_t c, char* out) {
    const char bytes[4] = {static_cast<char>(0xE0 | c >> 12),
                           static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                           static_cast<char>(0x80 | (c & 0x3F)), 0};
    std::memcpy(out, bytes, sizeof bytes);
    return out + 3;
  }

  // Writes text[at..] in UTF-8 while each unit is a three-byte one or the
  // placeholder of a short copy, nearly all of a converted text; returns
  // where it stopped.
  std::size_t PutCommonUtf8(std::u16string_view text, std::size_t at) {
    if (block == nullptr) return PutCommonUnitwise(text, at, text.size());
    for (;;) {
      if (text.size() - at < kSpliceBlockReach) return PutCommonUnitwise(text, at, text.size());
      // Text written anew from UTF-16 has ASCII among the rest, each unit of
      // it a block's end: no block is started on one.
      if (!IsCommon(text[at])) return at;
      SpliceSpan span{to, full, readable, copy};
      const std::size_t written = block(text.data() + at, span);
      to = span.to;
      copy = span.copy;
      at += written;
      if (written == kSpliceBlock) continue;
      // What stopped the block: a unit the common way may still take.
      const std::size_t next = PutCommonUnitwise(text, at, at + 1);
      if (next == at) return at;
      at = next;
    }
  }

  // A three-byte unit or a placeholder: what a block may take.
  static bool IsCommon(char16_t c) {
    return c == 0 || (c >= 0x800 && !IsHighSurrogate(c) && !IsLowSurrogate(c));
  }

  // The same unit by unit, up to `end`. On locals, which the stores through
  // char* cannot change, so that nothing is read back from memory between
  // two units.
  std::size_t PutCommonUnitwise(std::u16string_view text, std::size_t at, std::size_t end) {
    char* out = to;
    auto next = copy;
    for (; at < end; ++at) {
      const char16_t c = text[at];
      if (c >= 0x800 && !IsHighSurrogate(c) && !IsLowSurrogate(c)) {
        out = PutThreeBytes(c, out);
        continue;
      }
      if (c != 0 || out >= full || next->size() > kShortCopy ||
          static_cast<std::size_t>(readable - next->data()) < kShortCopy) {
        break;
      }
      char bytes[kShortCopy];
      std::memcpy(bytes, next->data(), kShortCopy);
      std::memcpy(out, bytes, kShortCopy);
      out += next->size();
      ++next;
    }
    to = out;
    copy = next;
    return at;
  }
};

// Writes `text` in UTF-8 (at most three bytes a code unit) up to a lone
// surrogate or a placeholder it leaves to the caller; returns its position,
// or text.size().
std::size_t PutUtf8(std::u16string_view text, Target& target) {
  char*& to = target.to;
  const auto put = [&to](unsigned value) { *to++ = static_cast<char>(value); };
  for (std::size_t i = target.PutCommonUtf8(text, 0); i < text.size();
       i = target.PutCommonUtf8(text, i + 1)) {
    const char16_t c = text[i];
    if (c == 0) {
      if (!target.PutCopy()) return i;
    } else if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | c >> 6);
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

// The same in code page 932, up to a character it has no code for.
std::size_t PutCp932(std::u16string_view text, Target& target) {
  constexpr Cp932Table table;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 0) {
      if (!target.PutCopy()) return i;
      continue;
    }
    const std::uint16_t code = table.Code(text[i]);
    if (code == Cp932Table::kNoCode) return i;
    if (code > 0xFF) *target.to++ = static_cast<char>(code >> 8);
    *target.to++ = static_cast<char>(code & 0xFF);
  }
  return text.size();
}

}  // namespace

std::optional<SpliceError> KanaSplicer::Flush(OutputSink& sink) {
  converted_.clear();
  converter_.Feed(std::u16string_view(units_).substr(0, used_), converted_);
  used_ = 0;
  return Splice(sink);
}

std::optional<SpliceError> KanaSplicer::Finish(OutputSink& sink) {
  converted_.clear();
  converter_.Feed(std::u16string_view(units_).substr(0, used_), converted_);
  converter_.Finish(converted_);
  used_ = 0;
  return Splice(sink);
}

void KanaSplicer::ContinueAfter(std::u16string_view leading) {
  static constexpr char kNoBytes[kOverwrite] = {};  // the placeholders' copies: nothing
  MakeRoom(leading.size() + 1);
  blockEnd_ = kNoBytes + sizeof kNoBytes;
  for (const char16_t unit : leading) {
    if (IsPlaceholder(unit)) {
      Copy(kNoBytes, 0);
    } else {
      Unit(unit);
    }
  }
  Copy(kNoBytes, 0);
  NoOutput nowhere;
  Flush(nowhere);
}

// Writes the converted text with each placeholder replaced by its bytes. The
// engine holds back only kana, so every placeholder handed over comes out now.
// In slices, so that the bytes of one long run never pile up in memory.
std::optional<SpliceError> KanaSplicer::Splice(OutputSink& sink) {
  const std::u16string_view text = converted_;
  ReserveBytes(text.size());
  static_assert(Target::kShortCopy <= kOverwrite && kSpliceBlockOverrun <= kOverwrite);
  Target target{nullptr, bytes_.get() + std::min(kDrainAt, capacity_), blockEnd_, copies_.data(),
                encoding_ == Encoding::Utf8 ? CurrentUtf8SpliceBlock() : nullptr};
  std::optional<SpliceError> error;
  for (std::size_t at = 0; at < text.size() && !error;) {
    std::size_t end = std::min(at + kEncodeSlice, text.size());
    if (end < text.size() && IsHighSurrogate(text[end - 1])) ++end;  // a pair stays whole
    const std::u16string_view slice = text.substr(at, end - at);
    target.to = bytes_.get() + filled_;
    const std::size_t stop =
        at + (encoding_ == Encoding::Utf8 ? PutUtf8(slice, target) : PutCp932(slice, target));
    filled_ = static_cast<std::size_t>(target.to - bytes_.get());
    if (stop == end) {
      at = end;
    } else if (text[stop] == kPlaceholder) {
      error = Hold(*target.copy++, sink);
      at = stop + 1;
    } else {
      // What came before it is written all the same.
      error = Drain(sink);
      if (!error) error = SpliceError{CharacterAt(text, stop)};
    }
    if (!error && filled_ >= kDrainAt) error = Drain(sink);
  }
  if (!error) error = Drain(sink);
  copied_ = 0;
  handedBytes_ = 0;
  return error;
}

// A splice writes at most three bytes for each code unit and the bytes of
// each copy, which are bytes of the blocks handed over, and may overrun the
// last write; the held bytes are drained before they pass kDrainAt, which
// kBufferSize allows for. Grows by doubling, so that a long input has its
// whole buffer after a few blocks.
void KanaSplicer::ReserveBytes(std::size_t units) {
  const std::size_t need =
      std::min(kBufferSize, filled_ + handedBytes_ + 3 * units + 2 * kOverwrite);
  if (need <= capacity_) return;
  const std::size_t capacity = std::min(kBufferSize, std::max(need, 2 * capacity_));
  std::unique_ptr<char[]> bytes(new char[capacity]);
  if (filled_ != 0) std::memcpy(bytes.get(), bytes_.get(), filled_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

// A copy the slice left: the buffer was full, or the copy is long.
std::optional<SpliceError> KanaSplicer::Hold(std::string_view bytes, OutputSink& sink) {
  if (auto error = Drain(sink)) return error;
  return sink.Append(bytes) ? std::nullopt : std::optional<SpliceError>(SpliceError{});
}

std::optional<SpliceError> KanaSplicer::Drain(OutputSink& sink) {
  if (!sink.Append(std::string_view(bytes_.get(), filled_))) return SpliceError{};
  filled_ = 0;
  return std::nullopt;
}

}  // namespace yamikaze::cli
