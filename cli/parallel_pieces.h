// The filter on several cores: its input cut into pieces of whole lines, each
// converted by a worker thread on its own and written in order. The cuts
// (piece_cuts.h) are never inside a character or a kana run, and every rule of the conversion stays
// inside one run but the leading long-vowel mark, which the text's first
// units settle: each piece's converter starts as if after them (see
// BlockConverter::Leading), so the pieces together give exactly what one
// converter gives for the whole text. Each worker keeps its converter, and
// with it the engine's caches, from one piece to the next.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "encoding.h"
#include "fault.h"
#include "output_sink.h"

namespace yamikaze::cli {

// Bytes a worker walks at a time: its splicer holds a copy's place for each,
// and a quarter of a read block keeps that small with many workers.
inline constexpr std::size_t kPieceWalkBlock = 1 << 14;

// The number of jobs when --jobs is not given: the cores this process may
// run on (sched_getaffinity), 1 when that cannot be told.
unsigned DefaultJobs();

// Pieces of input for each worker the default jobs start: a worker's engine
// begins with cold caches, which cost about as much as the piece it converts
// first, so a worker pays for itself only over several pieces. Below two
// workers' worth the text goes serially, as on one job.
inline constexpr std::size_t kPiecesPerWorker = 3;

// The workers the default jobs run, up to `jobs`, for `bytes` of input cut
// into pieces of `pieceSize`.
unsigned WorkersFor(std::size_t bytes, std::size_t pieceSize, unsigned jobs);

struct Piece {
  std::size_t input = 0;           // which input its bytes are from,
  std::size_t offset = 0;          // and where in it they start,
  Encoding from = Encoding::Utf8;  // in the encoding that input is read in
  std::string bytes;   // whole lines, but the last piece of the text may end without a line feed
  PieceOutput output;  // what it converts to, up to its fault if it has one
  std::optional<Fault> fault;
};

class ParallelPieces {
 public:
  // Starts up to `workers` threads (fewer when the system refuses more; see
  // Workers) converting, in `encoding`, pieces of a text that began with
  // `leading`, `walkBlock` bytes at a time.
  ParallelPieces(Encoding from, Encoding to, std::u16string leading, unsigned workers,
                 std::size_t walkBlock);
  ~ParallelPieces();  // stops the workers; pieces not yet converted are dropped
  ParallelPieces(const ParallelPieces&) = delete;
  ParallelPieces& operator=(const ParallelPieces&) = delete;

  unsigned Workers() const { return static_cast<unsigned>(threads_.size()); }
  // Starts more threads, up to `workers` in all, as the system allows.
  void Grow(unsigned workers);

  // An empty piece to fill, its buffers kept from one that was converted before.
  std::unique_ptr<Piece> Blank();
  // Hands a piece to the workers, after every piece added before.
  void Add(std::unique_ptr<Piece> piece);
  // Pieces added and not yet taken.
  std::size_t InFlight() const;
  // The oldest piece added and not yet taken, once converted: waits for it
  // when `wait`, else gives nullptr while it is not ready (or there is none).
  std::unique_ptr<Piece> TakeOldest(bool wait);
  // Adds to `tail`, up to kTailKept bytes in all, the bytes of the pieces
  // in flight, oldest first, while they are from `input`.
  void AddBytesInFlight(std::size_t input, std::string& tail) const;
  // A piece taken and written, whose buffers serve again.
  void Recycle(std::unique_ptr<Piece> piece);

  // A descriptor that polls readable once a piece has been converted since
  // the last ClearWake, so that the thread that writes the pieces can wait
  // for a piece and for its input at once.
  int WakeFd() const { return wake_; }
  void ClearWake();

 private:
  struct Queued {
    std::unique_ptr<Piece> piece;
    bool converted = false;
  };

  void Work();

  const Encoding from_;
  const Encoding to_;
  const std::u16string leading_;
  const std::size_t walkBlock_;
  mutable std::mutex mutex_;
  std::condition_variable toConvert_;  // a piece was added, or the workers stop
  std::condition_variable converted_;  // a piece was converted
  std::deque<Queued> inFlight_;        // in the order added
  std::size_t nextToConvert_ = 0;      // index in inFlight_ of the first not yet taken by a worker
  bool stopping_ = false;
  std::vector<std::unique_ptr<Piece>> spare_;
  int wake_ = -1;  // an eventfd
  std::vector<std::thread> threads_;
};

}  // namespace yamikaze::cli
