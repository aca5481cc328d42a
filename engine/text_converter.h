// Walks a text, whole or piece by piece: copies what lies between kana runs in
// bulk and converts each run whole; the first run of the text decides the
// leading long-vowel rule for all of it. A piece is cut only outside a run.
// Once the runs come from known pieces, a long text goes a chunk at a time:
// the edges of its runs found first, then one loop over them that holds its
// place in the output itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kana_runs.h"
#include "output_buffer.h"
#include "run_converter.h"

namespace yamikaze::fast {

class TextConverter {
 public:
  // The capacity to reserve for the result of a text of `units` code units:
  // for a text long enough to go by chunks, as long as the text and the room
  // that a chunk asks for beyond it, which conversion seldom outgrows, so
  // that a large result is not moved nor twice the size it needs.
  static std::size_t ResultCapacity(std::size_t units) {
    return units < kChunk ? units
                          : units + RunConverter::kMostUnitsPerUnit * kChunk + OutputBuffer::kSlack;
  }

  void ConvertWhole(std::u16string_view text, std::u16string& out);
  void Feed(std::u16string_view piece, std::u16string& out);
  void Finish(std::u16string& out);

 private:
  // Code units of a chunk, whose edges stay in the processor's nearest cache,
  // and how many after it must be readable: its loop reads a window past the
  // end of what it copies, and a key of kReadAhead units from a piece.
  static constexpr std::size_t kChunk = 2048;
  static constexpr std::size_t kReadPastChunk = 64;
  // A chunk of which more than one run in kMostWalkedRunsOf was not made of
  // known pieces is followed by kChunksWithoutTryingKnown that do not look.
  static constexpr std::size_t kMostWalkedRunsOf = 8;
  static constexpr std::size_t kChunksWithoutTryingKnown = 8;
  // The text between a chunk's runs is copied two windows at least (one in
  // WebAssembly, whose engine measured slower with two).
#if defined(__wasm__)
  static constexpr std::size_t kCopiedAtLeast = kWindow;
#else
  static constexpr std::size_t kCopiedAtLeast = 2 * kWindow;
#endif
  static_assert(kReadPastChunk >= RunConverter::kReadAhead && kReadPastChunk >= kCopiedAtLeast);
  // A chunk's stores beyond its cursor stay within the room it asks for.
  static_assert(OutputBuffer::kSlack >= RunConverter::kMostWrittenPast &&
                OutputBuffer::kSlack >= kCopiedAtLeast);

  void ConvertFrom(std::u16string_view text, std::size_t from, bool holdLastRun, OutputBuffer& out);
  [[gnu::always_inline]] void ConvertRun(std::u16string_view text, std::size_t runStart,
                                         std::size_t runEnd, char16_t before, char16_t after,
                                         OutputBuffer& out);
  template <typename Blocks>
  std::size_t ConvertChunks(std::u16string_view text, std::size_t from, OutputBuffer& out);
  template <typename Blocks>
  std::size_t ConvertChunk(std::u16string_view text, std::size_t start, std::size_t end,
                           const std::uint16_t* edges, std::size_t edgeCount, bool tryKnown,
                           OutputBuffer& out);
  template <typename Blocks>
  std::size_t ConvertChunkRuns(std::u16string_view text, std::size_t start, std::size_t end,
                               const std::uint16_t* edges, std::size_t edgeCount, bool tryKnown,
                               OutputBuffer& out);
  void ConvertRunOfChunk(std::u16string_view text, std::size_t runStart, std::size_t runEnd,
                         OutputBuffer& out);
  void StartText(bool dropLongVowels);
  void DropPending();

  RunConverter runs_;
  bool atTextStart_ = true;
  std::u16string pending_;      // a kana run that the next piece may continue
  char16_t beforePending_ = 0;  // the code unit before it, 0 at the text's start
  char16_t lastUnit_ = 0;       // the last code unit of the pieces so far, 0 at the text's start
  std::size_t chunksUntilTryingKnown_ = 0;
};

}  // namespace yamikaze::fast
