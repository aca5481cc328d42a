#include "text_converter.h"

#include "kana_runs.h"

namespace yamikaze::fast {

void TextConverter::ConvertWhole(std::u16string_view text, std::u16string& out) {
  ConvertFrom(text, 0, false, out);
  atTextStart_ = true;
}

void TextConverter::Feed(std::u16string_view piece, std::u16string& out) {
  std::size_t from = 0;
  if (!pending_.empty()) {
    from = FindRunEnd(piece, 0);
    pending_.append(piece.substr(0, from));
    if (from == piece.size()) return;
    ConvertRun(pending_, out);
    pending_.clear();
  }
  ConvertFrom(piece, from, true, out);
}

void TextConverter::Finish(std::u16string& out) {
  if (!pending_.empty()) ConvertRun(pending_, out);
  pending_.clear();
  atTextStart_ = true;
}

// Converts text[from..]; with `holdLastRun`, a run that reaches the end of
// the piece is kept back, since the next piece may continue it.
void TextConverter::ConvertFrom(std::u16string_view text, std::size_t from, bool holdLastRun,
                                std::u16string& out) {
  while (from < text.size()) {
    const std::size_t runStart = FindKana(text, from);
    if (runStart > from) {
      if (atTextStart_) StartText(false);
      out.append(text.substr(from, runStart - from));
    }
    if (runStart == text.size()) return;
    const std::size_t runEnd = FindRunEnd(text, runStart);
    if (runEnd == text.size() && holdLastRun) {
      pending_.assign(text.substr(runStart));
      return;
    }
    ConvertRun(text.substr(runStart, runEnd - runStart), out);
    from = runEnd;
  }
}

void TextConverter::ConvertRun(std::u16string_view run, std::u16string& out) {
  if (atTextStart_) StartText(runs_.DropsLongVowels(run));
  runs_.Convert(run, out);
}

void TextConverter::StartText(bool dropLongVowels) {
  runs_.SetDropLongVowels(dropLongVowels);
  atTextStart_ = false;
}

}  // namespace yamikaze::fast
