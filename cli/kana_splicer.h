// Converts a text handed over as bytes without decoding what needs no
// conversion. The engine converts each maximal run of kana on its own and
// copies everything between runs, so the filter copies the bytes between runs
// straight to the output and gives the engine only the kana, with one
// placeholder for each stretch of copied bytes. The placeholders keep the
// runs apart and keep the text's start where it was, which decides the
// leading long-vowel rule for the whole text; in the converted text each
// placeholder is replaced by its bytes again.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding.h"
#include "output_sink.h"
#include "yamikaze/engine.h"

namespace yamikaze::cli {

// Why a flush failed: the character the output encoding cannot hold, or
// (when empty) the sink, with errno telling why. What was converted before
// that character has reached the sink.
struct SpliceError {
  std::optional<char32_t> unencodable;
};

class KanaSplicer {
 public:
  explicit KanaSplicer(Encoding encoding) : encoding_(encoding) {}

  // The walk of `block` starts: makes room for a call of Copy or Unit for
  // each of its bytes and one more, before the next Flush. Copies from the
  // block may be read a little past their end while inside it.
  void StartBlock(std::string_view block) {
    MakeRoom(block.size() + 1 + kUnitOverrun);
    blockEnd_ = block.data() + block.size();
    handedBytes_ += block.size();
  }

  // Bytes to copy as they are. They must stay where they are until the next Flush.
  void Copy(const char* bytes, std::size_t size) {
    copies_[copied_++] = std::string_view(bytes, size);
    units_[used_++] = kPlaceholder;
  }

  // A code unit for the engine: a kana, or a character whose bytes must be
  // written anew (it passes the engine unchanged).
  void Unit(char16_t unit) { units_[used_++] = unit; }

  // Copy, unless `size` is 0, then Unit. Without a branch: whether a kana
  // follows another or bytes to copy is as good as random in Japanese text.
  void CopyThenUnit(const char* bytes, std::size_t size, char16_t unit) {
    copies_[copied_] = std::string_view(bytes, size);
    units_[used_] = kPlaceholder;
    const std::size_t any = size != 0;
    copied_ += any;
    used_ += any;
    units_[used_++] = unit;
  }

  // Where the next Copy and Unit go, for a walk's loop to keep in locals:
  // the splicer's counts are in memory that a store of a copy could change,
  // as far as the compiler knows, so each call would read them back. Between
  // Take and Give nothing else is handed over.
  struct Cursor {
    std::string_view* copy;
    char16_t* unit;

    // CopyThenUnit.
    void CopyThenUnit(const char* bytes, std::size_t size, char16_t kana) {
      CopyThenRun(bytes, size);
      *unit++ = kana;
    }

    // The copy before a run of kana, whose units the caller writes at
    // `unit` on: Copy, unless `size` is 0.
    void CopyThenRun(const char* bytes, std::size_t size) {
      *copy = std::string_view(bytes, size);
      *unit = kPlaceholder;
      const std::size_t any = size != 0;
      copy += any;
      unit += any;
    }
  };
  Cursor Take() { return {copies_.data() + copied_, units_.data() + used_}; }
  void Give(Cursor cursor) {
    copied_ = static_cast<std::size_t>(cursor.copy - copies_.data());
    used_ = static_cast<std::size_t>(cursor.unit - units_.data());
  }

  // Converts what was handed over, but for a kana run that may continue, and
  // adds the bytes to `sink`.
  std::optional<SpliceError> Flush(OutputSink& sink);

  // Converts the rest: the text is complete.
  std::optional<SpliceError> Finish(OutputSink& sink);

  // What was handed over since the last flush, as the engine will see it:
  // each stretch of copied bytes as one placeholder.
  std::u16string_view Handed() const { return std::u16string_view(units_).substr(0, used_); }
  static constexpr bool IsPlaceholder(char16_t unit) { return unit == kPlaceholder; }

  // Code units a walk may write through a Cursor past the last it hands
  // over, which the next overwrite: a run is decoded eight at a time.
  static constexpr std::size_t kUnitOverrun = 8;

  // A new text that goes on from where an earlier one began with `leading`
  // (code units as Handed gives them, the last followed by anything): the
  // engine is told that start and converts what follows as it would there.
  // Nothing is written for the start itself.
  void ContinueAfter(std::u16string_view leading);

 private:
  // No conversion of a kana run holds U+0000: its results are kanji, Latin
  // letters, kana and kana punctuation.
  static constexpr char16_t kPlaceholder = u'\0';

  static constexpr std::size_t kDrainAt = 1 << 16;  // bytes gathered before they go to the sink
  static constexpr std::size_t kEncodeSlice =
      1 << 14;                                   // code units encoded between two looks at that
  static constexpr std::size_t kOverwrite = 32;  // bytes a write may run past its end
  // Room for what may be added before a drain: held bytes up to kDrainAt on
  // top of almost as many, a slice of code units (one more to keep a
  // surrogate pair whole) at three bytes each, and what the last write overruns.
  static constexpr std::size_t kBufferSize = 2 * kDrainAt + 3 * (kEncodeSlice + 1) + kOverwrite;

  // The buffer made at least as large as a splice of `units` converted code
  // units may fill, up to kBufferSize: a line needs a few bytes of it, and
  // mapping the whole of it would cost a short text a good part of its time.
  void ReserveBytes(std::size_t units);

  // Room for `count` calls of Copy or Unit.
  void MakeRoom(std::size_t count) {
    if (units_.size() - used_ < count) units_.resize(used_ + count);
    if (copies_.size() - copied_ < count) copies_.resize(copied_ + count);
  }

  std::optional<SpliceError> Splice(OutputSink& sink);
  std::optional<SpliceError> Hold(std::string_view bytes, OutputSink& sink);
  std::optional<SpliceError> Drain(OutputSink& sink);

  Encoding encoding_;
  StreamingConverter converter_;
  std::u16string units_;  // the kana and placeholders handed over since the last flush,
  std::size_t used_ = 0;  // in its first used_ code units
  std::vector<std::string_view> copies_;  // the bytes of each placeholder, in order,
  std::size_t copied_ = 0;                // in its first copied_ entries
  const char* blockEnd_ = nullptr;        // end of the block the copies are from
  std::size_t handedBytes_ = 0;           // bytes of the blocks started since the last splice
  std::u16string converted_;
  std::unique_ptr<char[]> bytes_;  // output on its way to the sink,
  std::size_t filled_ = 0;         // in its first filled_ bytes
  std::size_t capacity_ = 0;       // of bytes_
};

}  // namespace yamikaze::cli
