// One text converted from blocks of bytes as they are read: each block walked
// (byte_walk.h) and spliced (kana_splicer.h) into a sink, but for a kana run
// that may go on and a character cut by the block's end. A fault stops the
// text where it stands: what came before it is converted and written, as if
// the text ended there, so the output up to a fault does not depend on how the
// input was cut into blocks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "byte_walk.h"
#include "encoding.h"
#include "fault.h"
#include "kana_splicer.h"
#include "output_sink.h"
#include "yamikaze/codec/iso_2022_jp.h"

namespace yamikaze::cli {

class BlockConverter {
 public:
  // Reads `from` and writes `to`.
  BlockConverter(Encoding from, Encoding to) : from_(from), to_(to), splicer_(to) {}

  // The next blocks are of an input in `from` (UTF-16 in the order its mark
  // named), which starts afresh: ISO-2022-JP in ASCII.
  void ReadFrom(Encoding from) {
    from_ = from;
    set_ = codec::Iso2022JpSet::Ascii;
  }

  struct Walked {
    std::size_t taken;  // bytes walked; the rest, a character cut by the end, waits for more
    std::optional<Fault> fault;  // a bad byte at an offset in the block, or what the sink met
  };

  // Walks and converts one block; `last` says the input ends with it.
  Walked Walk(std::string_view block, bool last, OutputSink& sink);

  // Converts what is held back: the text is complete. The converter is then
  // ready for a new text.
  std::optional<Fault> Finish(OutputSink& sink);

  // A new text, a part of the one whose start was `leading` (Leading()),
  // that goes on after a line feed: it is converted as it would be there.
  // Its bytes start where a piece may start (piece_cuts.h): ISO-2022-JP in ASCII.
  void ContinueAfter(std::u16string_view leading);

  // The same after this converter's own text's start, which must be known:
  // the next part of that text.
  void ContinueAfterLeading() {
    splicer_.ContinueAfter(*leading_);
    set_ = codec::Iso2022JpSet::Ascii;
  }

  // The code units at the text's start that decide how all of it converts,
  // once they have been walked: every rule of the conversion stays inside one
  // kana run but one, the long-vowel mark at the very start of the text,
  // which removes every long-vowel mark of the text. Whether it holds is
  // settled by the first unit other than the voiced and semi-voiced marks
  // (which the conversion drops before it looks): these units, up to that one.
  const std::optional<std::u16string>& Leading() const { return leading_; }

 private:
  WalkResult WalkBytes(std::string_view block, bool last);
  void NoticeStart(std::u16string_view handed);
  std::optional<Fault> FaultOf(const SpliceError& error) const;

  Encoding from_;
  Encoding to_;
  KanaSplicer splicer_;
  codec::Iso2022JpSet set_ = codec::Iso2022JpSet::Ascii;  // where ISO-2022-JP input stands
  std::optional<std::u16string> leading_;
  std::u16string leadingSoFar_;  // the marks the text starts with, while no other unit came
};

}  // namespace yamikaze::cli
