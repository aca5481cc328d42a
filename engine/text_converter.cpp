#include "text_converter.h"

#include <array>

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

// Copies `count` code units a window at a time, at least `kAtLeast` of them
// whatever the count, which then seldom needs a branch: nearly all the text
// between the runs of prose is shorter; returns the end of the copy.
template <typename Blocks, std::size_t kAtLeast>
[[gnu::always_inline]] inline char16_t* CopyWindows(const char16_t* from, std::size_t count,
                                                    char16_t* to) {
  for (std::size_t at = 0; at < kAtLeast; at += kWindow) Blocks::StoreWindow(to + at, from + at);
  for (std::size_t at = kAtLeast; at < count; at += kWindow)
    Blocks::StoreWindow(to + at, from + at);
  return to + count;
}

// text[start, end), whose runs have the edges given, as offsets from
// `start`. The output's room is asked for once for all of it; a run not made
// of known pieces, and the rare run whose conversion is empty between
// surrogates that would join, go the way of the walk.
template <typename Blocks>
[[gnu::always_inline]] inline std::size_t TextConverter::ConvertChunkRuns(
    std::u16string_view text, std::size_t start, std::size_t end, const std::uint16_t* edges,
    std::size_t edgeCount, bool tryKnown, OutputBuffer& out) {
  const char16_t* const units = text.data();
  char16_t* room = out.Room(RunConverter::kMostUnitsPerUnit * (end - start));
  char16_t* write = room;
  std::size_t copied = start;  // the text before it is written
  std::size_t walked = 0;      // runs that went the walk's way
  for (std::size_t edge = 0; edge < edgeCount; edge += 2) {
    const std::size_t runStart = start + edges[edge];
    const std::size_t runEnd = start + edges[edge + 1];
    write = CopyWindows<Blocks, kCopiedAtLeast>(units + copied, runStart - copied, write);
    char16_t* const converted =
        tryKnown ? runs_.ConvertKnown(units + runStart, runEnd - runStart, write) : nullptr;
    if (converted != nullptr &&
        (converted != write || !WouldJoin(units[runStart - 1], units[runEnd]))) [[likely]] {
      write = converted;
    } else {
      ++walked;
      out.Advance(static_cast<std::size_t>(write - room));
      ConvertRunOfChunk(text, runStart, runEnd, out);
      room = write = out.Room(RunConverter::kMostUnitsPerUnit * (end - runEnd));
    }
    copied = runEnd;
  }
  write = CopyWindows<Blocks, kCopiedAtLeast>(units + copied, end - copied, write);
  out.Advance(static_cast<std::size_t>(write - room));
  return walked;
}

template <typename Blocks>
std::size_t TextConverter::ConvertChunk(std::u16string_view text, std::size_t start,
                                        std::size_t end, const std::uint16_t* edges,
                                        std::size_t edgeCount, bool tryKnown, OutputBuffer& out) {
  return ConvertChunkRuns<Blocks>(text, start, end, edges, edgeCount, tryKnown, out);
}

#if defined(YAMIKAZE_HAVE_AVX2_PATH)
// The processors of the AVX2 path have BMI1 and BMI2 (block_path.cpp checks),
// whose shifts and bit scans leave the loop more registers.
template <>
[[gnu::target("avx2,bmi,bmi2,popcnt")]] std::size_t TextConverter::ConvertChunk<Avx2Blocks>(
    std::u16string_view text, std::size_t start, std::size_t end, const std::uint16_t* edges,
    std::size_t edgeCount, bool tryKnown, OutputBuffer& out) {
  return ConvertChunkRuns<Avx2Blocks>(text, start, end, edges, edgeCount, tryKnown, out);
}
#endif

// A run of a chunk that takes the walk's way: out of the chunk's loop, which
// then keeps its registers for the common runs.
[[gnu::noinline]] void TextConverter::ConvertRunOfChunk(std::u16string_view text,
                                                        std::size_t runStart, std::size_t runEnd,
                                                        OutputBuffer& out) {
  ConvertRun(text, runStart, runEnd, text[runStart - 1], text[runEnd], out);
}

// Chunks of text[from..] while a whole one and kReadPastChunk units after it
// are left, from a unit that is no kana or the start of a run, which has a
// unit before it; returns where it stopped, outside any run.
template <typename Blocks>
std::size_t TextConverter::ConvertChunks(std::u16string_view text, std::size_t from,
                                         OutputBuffer& out) {
  std::array<std::uint16_t, kChunk + kEdgesWrittenPast> edges;
  std::size_t at = from;
  while (at + kChunk + kReadPastChunk <= text.size()) {
    std::size_t edgeCount = FindRunEdges<Blocks>(text.data() + at, kChunk, edges.data());
    std::size_t end = at + kChunk;
    if (edgeCount % 2 != 0) end = at + edges[--edgeCount];  // its last run goes on past it
    if (end != at) {
      // Where many runs are new, as in random kana, looking for known pieces
      // first is lost work: it is left out for a few chunks.
      const bool tryKnown = chunksUntilTryingKnown_ == 0;
      const std::size_t walked =
          ConvertChunk<Blocks>(text, at, end, edges.data(), edgeCount, tryKnown, out);
      if (!tryKnown)
        --chunksUntilTryingKnown_;
      else if (walked * kMostWalkedRunsOf > edgeCount / 2)
        chunksUntilTryingKnown_ = kChunksWithoutTryingKnown;
      at = end;
      continue;
    }
    // One run from the start of the chunk past its end.
    const std::size_t runEnd = FindRunEndByWindows<Blocks>(text, at + kChunk);
    if (runEnd == text.size()) break;  // the walk's to convert, or to hold
    ConvertRun(text, at, runEnd, text[at - 1], text[runEnd], out);
    at = runEnd;
  }
  return at;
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
    if (text.size() - from < kChunk + kReadPastChunk) {  // too short for chunks: as it was
      WalkKanaRuns(blocks, text, from, out, startTextWithoutKana, convertRun);
      return;
    }
    std::size_t chunksFrom = text.size();  // where the walk goes on by chunks, if it does
    const auto convertRunUntilChunks = [&](std::size_t runStart, std::size_t runEnd)
        __attribute__((always_inline)) {
      if (!convertRun(runStart, runEnd)) return false;
      if (text.size() - runEnd >= kChunk + kReadPastChunk && runs_.ConvertsFromKnownPieces())
          [[unlikely]] {
        chunksFrom = runEnd;
        return false;
      }
      return true;
    };
    WalkKanaRuns(blocks, text, from, out, startTextWithoutKana, convertRunUntilChunks);
    if (chunksFrom == text.size()) return;
    const std::size_t walkFrom = ConvertChunks<decltype(blocks)>(text, chunksFrom, out);
    WalkKanaRuns(blocks, text, walkFrom, out, startTextWithoutKana, convertRun);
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
