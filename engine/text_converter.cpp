#include "text_converter.h"

#include "kana_runs.h"

namespace yamikaze::fast {
namespace {

// Room asked for ahead of a walk: as long as the text, since conversion
// mostly shortens it (the room is zeroed first, so more would cost time).
std::size_t ExpectedOutput(std::size_t units) { return units; }

}  // namespace

inline void TextConverter::ConvertRun(std::u16string_view text, std::size_t runStart, std::size_t runEnd, OutputBuffer& out) {
  const std::u16string_view run = text.substr(runStart, runEnd - runStart);
  if (atTextStart_) StartText(runs_.DropsLongVowels(run));
  runs_.Convert(run.data(), run.size(), runStart + ShortRunCache::kMaxRunLength <= text.size(), out);
}

void TextConverter::ConvertWhole(std::u16string_view text, std::u16string& out) {
  OutputBuffer buffer(out);
  ConvertFrom(text, 0, false, buffer);
  atTextStart_ = true;
}

void TextConverter::Feed(std::u16string_view piece, std::u16string& out) {
  OutputBuffer buffer(out);
  std::size_t from = 0;
  if (!pending_.empty()) {
    from = FindRunEnd(piece, 0);
    pending_.append(piece.substr(0, from));
    if (from == piece.size()) return;
    ConvertRun(pending_, 0, pending_.size(), buffer);
    pending_.clear();
  }
  ConvertFrom(piece, from, true, buffer);
}

void TextConverter::Finish(std::u16string& out) {
  OutputBuffer buffer(out);
  if (!pending_.empty()) ConvertRun(pending_, 0, pending_.size(), buffer);
  pending_.clear();
  atTextStart_ = true;
}

// Converts text[from..]; with `holdLastRun`, a run that reaches the end of
// the piece is kept back, since the next piece may continue it. Where a whole
// window of code units is readable, one mask of its kana gives where the next
// run starts and, mostly, where it ends; the text before the run is copied as
// the whole window, the run's conversion then written over the excess.
void TextConverter::ConvertFrom(std::u16string_view text, std::size_t from, bool holdLastRun, OutputBuffer& out) {
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
  out.Room(ExpectedOutput(size - from));
  std::size_t at = from;
  while (at < size) {
    std::size_t runStart;
    std::size_t runEnd;
    if (at + kWindow <= size) {
      const std::uint32_t mask = KanaMask(units + at);
      if (mask == 0) {
        at = CopyKanaFree(text, at, out);
        continue;
      }
      const auto before = static_cast<std::size_t>(__builtin_ctz(mask));
      if (before != 0) {
        if (atTextStart_) StartText(false);
        StoreWindow(out.Room(kWindow), units + at);
        out.Advance(before);
      }
      runStart = at + before;
      const std::uint32_t notKanaAfter = (~mask & 0xFFFFu) >> before;
      runEnd = notKanaAfter != 0 ? runStart + static_cast<std::size_t>(__builtin_ctz(notKanaAfter))
                                 : FindRunEnd(text, at + kWindow);
    } else {
      runStart = at;
      while (runStart < size && !IsKanaBlock(units[runStart])) ++runStart;
      if (runStart > at) {
        if (atTextStart_) StartText(false);
        out.Append(units + at, runStart - at);
      }
      if (runStart == size) return;
      runEnd = FindRunEnd(text, runStart);
    }
    if (runEnd == size && holdLastRun) {
      pending_.assign(text.substr(runStart));
      return;
    }
    ConvertRun(text, runStart, runEnd, out);
    at = runEnd;
  }
}

// Copies from text[from..], whose first window holds no kana, up to a window
// that may; returns where it stopped.
std::size_t TextConverter::CopyKanaFree(std::u16string_view text, std::size_t from, OutputBuffer& out) {
  if (atTextStart_) StartText(false);
  const char16_t* const units = text.data();
  StoreWindow(out.Room(kWindow), units + from);
  out.Advance(kWindow);
  const std::size_t at = from + kWindow;
  const std::size_t copied = CopyKanaFreeBlocks(units + at, text.size() - at, out.Room(text.size() - at));
  out.Advance(copied);
  return at + copied;
}

void TextConverter::StartText(bool dropLongVowels) {
  runs_.SetDropLongVowels(dropLongVowels);
  atTextStart_ = false;
}

}  // namespace yamikaze::fast
