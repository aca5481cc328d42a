// One run of the filter over its inputs, which make one text: read as it
// comes, converted and handed to the output as soon as each part's
// conversion is known.
//
// It reads in one of two ways. Serially, one converter walks each block as it
// is read; so the text starts, so a line longer than a piece goes, so every
// input of one job goes, and so goes the input whenever the next read would
// wait, so that nothing converted waits with it. In pieces, once the text's
// start is known and a line has ended: whole lines of about a piece's size go
// to the workers (parallel_pieces.h), at most two more than the workers in
// flight, and come back in order. Either way the output is the same. --jobs
// start all their workers with the first piece; the default starts them as
// the input grows (kPiecesPerWorker), serially until two are worth it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block_converter.h"
#include "fault.h"
#include "filter_options.h"
#include "output_sink.h"
#include "parallel_pieces.h"

namespace yamikaze::cli {

class FilterPass {
 public:
  // Reads `files` ("-" for `in`), `readBlock` bytes at a time, on `jobs`
  // workers in pieces of about `pieceSize` bytes, into `sink`.
  FilterPass(const FilterOptions& options, const std::vector<std::string>& files, std::FILE* in,
             OutputSink& sink, std::size_t readBlock, std::size_t pieceSize);

  // Converts everything; the first fault in the order of the text, after
  // everything before it has gone to the sink.
  std::optional<Fault> Run();

 private:
  std::optional<Fault> ReadInput(bool lastInput);
  std::optional<Fault> BeforeAWaitForMark();
  std::optional<Fault> TakeMark(bool inputEnds);
  std::optional<Fault> BeforeAWait();
  void WaitForInputOrPiece();
  std::optional<Fault> InputEnds(bool lastInput);
  std::optional<Fault> InputFails(Fault fault);
  std::optional<Fault> WalkHeld(std::size_t size, bool inputEnds, bool mayCut);
  std::optional<Fault> CutPieces();
  std::optional<Fault> HandPiece(std::size_t size, bool endsText);
  std::optional<Fault> ConvertHere(std::size_t size, bool endsText);
  std::optional<Fault> GoSerial(bool inputEnds);
  std::optional<Fault> WriteOldest();
  std::optional<Fault> WriteReady();
  std::optional<Fault> Write(std::unique_ptr<Piece> piece);
  std::optional<Fault> Drain();
  bool MayCutPieces() const;
  unsigned WorkersWanted() const;
  Fault Located(Fault fault, std::size_t at) const;
  void ReadTail(Fault& fault);
  std::string_view Held() const;
  std::size_t LinesEnd() const;
  void Consume(std::size_t size);
  std::size_t Room();

  const FilterOptions& options_;
  const std::vector<std::string>& files_;
  std::FILE* in_;
  OutputSink& sink_;
  const std::size_t readBlock_;
  const std::size_t pieceSize_;
  const unsigned jobs_;

  BlockConverter serial_;   // the one converter of the serial way
  bool serially_ = true;    // reading the serial way, serial_ in the middle of a text
  bool noWorkers_ = false;  // the system gave no thread
  std::unique_ptr<ParallelPieces> pieces_;  // started with the first piece

  std::size_t input_ = 0;         // the input being read,
  std::FILE* stream_ = nullptr;   // from this stream,
  Encoding inputFrom_{};          // in this encoding (UTF-16's order once its mark is read),
  bool inputEnded_ = false;       // which has come to its end,
  bool markPending_ = false;      // and which may still start with a byte-order mark
  std::size_t heldOffset_ = 0;    // the offset in it of held_'s first byte,
  std::unique_ptr<char[]> held_;  // and the bytes read and not yet converted
  std::size_t heldSize_ = 0;
  std::size_t capacity_ = 0;   // the most held_ may grow to,
  std::size_t allocated_ = 0;  // and what it has now
  std::size_t read_ = 0;       // bytes read from every input so far
  std::size_t expected_ = 0;   // and those read and to read, as far as known
};

}  // namespace yamikaze::cli
