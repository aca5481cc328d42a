#include "text_converter.h"

#include "kana_runs.h"
#include "kana_walk.h"
#include "lone_surrogates.h"

namespace yamikaze::fast {

// `before` and `after` are the code units around the run (0 at the text's
// ends): a run of marks alone between two lone surrogates keeps one mark.
inline void TextConverter::ConvertRun(std::u16string_view text, std::size_t runStart,
                                      std::size_t runEnd, char16_t before, char16_t after,
                                      OutputBuffer& out) {
  const std::u16string_view run = text.substr(runStart, runEnd - runStart);
  if (atTextStart_) StartText(runs_.DropsLongVowels(run));
  if (WouldJoin(before, after)) [[unlikely]] {
    if (const char16_t mark = MarkKeptBetweenSurrogates(run)) {
      out.Append(&mark, 1);
      return;
    }
  }
  runs_.Convert(run.data(), run.size(), text.size() - runStart, out);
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
    from = WithCurrentBlockPath(
        [&](auto blocks) { return FindRunEndByWindows<decltype(blocks)>(piece, 0); });
    pending_.append(piece.substr(0, from));
    if (from == piece.size()) return;
    ConvertRun(pending_, 0, pending_.size(), beforePending_, piece[from], buffer);
    DropPending();
  }
  ConvertFrom(piece, from, true, buffer);
  if (!piece.empty()) lastUnit_ = piece.back();
}

void TextConverter::Finish(std::u16string& out) {
  OutputBuffer buffer(out);
  if (!pending_.empty()) ConvertRun(pending_, 0, pending_.size(), beforePending_, 0, buffer);
  DropPending();
  lastUnit_ = 0;
  atTextStart_ = true;
}

// Converts text[from..]; with `holdLastRun`, a run that reaches the end of
// the piece is kept back, since the next piece may continue it.
void TextConverter::ConvertFrom(std::u16string_view text, std::size_t from, bool holdLastRun,
                                OutputBuffer& out) {
  const auto startTextWithoutKana = [this] {
    if (atTextStart_) StartText(false);
  };
  // Called for every run: inlined into the walk, not a call of its own.
  const auto convertRun = [&](std::size_t runStart, std::size_t runEnd)
      __attribute__((always_inline)) {
    const char16_t before = runStart != 0 ? text[runStart - 1] : lastUnit_;
    if (runEnd == text.size() && holdLastRun) {
      pending_.assign(text.substr(runStart));
      beforePending_ = before;
      return false;
    }
    ConvertRun(text, runStart, runEnd, before, runEnd != text.size() ? text[runEnd] : u'\0', out);
    return true;
  };
  WithCurrentBlockPath([&](auto blocks) {
    WalkKanaRuns(blocks, text, from, out, startTextWithoutKana, convertRun);
  });
}

// A held run is kept for the next one, unless it was a huge one.
void TextConverter::DropPending() {
  constexpr std::size_t kKeptCapacity = std::size_t{1} << 16;
  pending_.clear();
  if (pending_.capacity() > kKeptCapacity) pending_.shrink_to_fit();
}

void TextConverter::StartText(bool dropLongVowels) {
  runs_.SetDropLongVowels(dropLongVowels);
  atTextStart_ = false;
}

}  // namespace yamikaze::fast
