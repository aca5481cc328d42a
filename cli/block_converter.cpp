/*
 * Runs one block through the walker for the input encoding, which fills the splicer, then writes
 * the splicer's result to the sink. Until the text's start is settled, Walk also passes the units
 * handed over to NoticeStart. A bad byte ends the text through Finish, where a good block only
 * flushes.
 */
#include "block_converter.h"

#include <cerrno>

#include "byte_walk.h"

namespace yamikaze::cli {
namespace {

// The voiced and semi-voiced marks, full-width and half-width: dropped
// before the long-vowel rule of the text's start is looked at.
constexpr bool IsMarkDroppedFirst(char16_t unit) {
  return unit == u'゛' || unit == u'゜' || unit == u'ﾞ' || unit == u'ﾟ';
}

}  // namespace

BlockConverter::Walked BlockConverter::Walk(std::string_view block, bool last, OutputSink& sink) {
  const Handover handover = from_ == to_ ? Handover::Kana : Handover::BeyondAscii;
  const WalkResult walked =
      (from_ == Encoding::Utf8 ? WalkUtf8 : WalkCp932)(block, last, handover, splicer_);
  if (!leading_) NoticeStart(splicer_.Handed());
  if (walked.badByte) {
    // A sink fault met here concerns text before the bad byte, so it is returned in its place.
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
  // With leading_ set, Walk skips NoticeStart for this part.
  leading_.emplace(leading);
}

// Marks pile up over calls until another unit settles the start: ゛ in one block, then ゛ー, give
// ゛゛ー.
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
  // Calls added between the sink's failure and this line could overwrite errno.
  return Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
}

}  // namespace yamikaze::cli
