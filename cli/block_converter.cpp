/*
 * Turns blocks of input bytes into converted output: a walk chosen by the input's encoding checks
 * the bytes and feeds the splicer, which writes to the sink. Walk() takes the text block by block,
 * with set_ carrying the ISO-2022-JP state between calls, and Finish() then writes what the
 * splicer still holds. Until leading_ is known, each walk also searches the units handed over for
 * those that settle the long-vowel rule.
 */
#include "block_converter.h"

#include <cerrno>

#include "byte_walk.h"
#include "decoding_walk.h"

namespace yamikaze::cli {
namespace {

// The voiced and semi-voiced marks, full-width and half-width: dropped
// before the long-vowel rule of the text's start is looked at.
constexpr bool IsMarkDroppedFirst(char16_t unit) {
  return unit == u'゛' || unit == u'゜' || unit == u'ﾞ' || unit == u'ﾟ';
}

}  // namespace

// The walk of the input's encoding.
WalkResult BlockConverter::WalkBytes(std::string_view block, bool last) {
  const Handover handover = from_ == to_ ? Handover::Kana : Handover::BeyondAscii;
  switch (from_) {
    case Encoding::Utf8:
      return WalkUtf8(block, last, handover, splicer_);
    case Encoding::Cp932:
      return WalkCp932(block, last, handover, splicer_);
    case Encoding::EucJp:
      return WalkEucJp(block, last, splicer_);
    case Encoding::Iso2022Jp:
      return WalkIso2022Jp(block, last, set_, splicer_);
    case Encoding::Utf16Le:
      return WalkUtf16(block, last, codec::ByteOrder::LittleEndian, splicer_);
    case Encoding::Utf16:  // the filter reads its mark first: without one, big-endian
    case Encoding::Utf16Be:
      break;
  }
  return WalkUtf16(block, last, codec::ByteOrder::BigEndian, splicer_);
}

BlockConverter::Walked BlockConverter::Walk(std::string_view block, bool last, OutputSink& sink) {
  const WalkResult walked = WalkBytes(block, last);
  if (!leading_) NoticeStart(splicer_.Handed());
  if (walked.badByte) {
    // The text before the bad byte is written out first; a fault met in doing so is returned
    // instead, since it concerns earlier text.
    if (auto fault = Finish(sink)) return {walked.taken, fault};
    return {walked.taken, Fault{.kind = Fault::Kind::kBadByte, .offset = *walked.badByte}};
  }
  if (auto error = splicer_.Flush(sink)) return {walked.taken, FaultOf(*error)};
  return {walked.taken, std::nullopt};
}

std::optional<Fault> BlockConverter::Finish(OutputSink& sink) {
  leadingSoFar_.clear();
  if (auto error = splicer_.Finish(sink)) return FaultOf(*error);
  return std::nullopt;
}

void BlockConverter::ContinueAfter(std::u16string_view leading) {
  splicer_.ContinueAfter(leading);
  set_ = codec::Iso2022JpSet::Ascii;
  leading_.emplace(leading);
}

// Marks gather in leadingSoFar_ across blocks until another unit comes: ゛ ending one block and ー
// starting the next make leading_ ゛ー.
void BlockConverter::NoticeStart(std::u16string_view handed) {
  for (std::size_t i = 0; i < handed.size(); ++i) {
    if (!IsMarkDroppedFirst(handed[i])) {
      leadingSoFar_.append(handed.substr(0, i + 1));
      leading_ = std::move(leadingSoFar_);
      leadingSoFar_.clear();
      return;
    }
  }
  leadingSoFar_.append(handed);
}

std::optional<Fault> BlockConverter::FaultOf(const SpliceError& error) const {
  if (error.unencodable)
    return Fault{.kind = Fault::Kind::kUnencodable, .character = *error.unencodable};
  // errno is read only here, so nothing that may change it can come between the failed write and
  // this line.
  return Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
}

}  // namespace yamikaze::cli
