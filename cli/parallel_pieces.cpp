#include "parallel_pieces.h"

#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <system_error>

#include "block_converter.h"

namespace yamikaze::cli {
namespace {

// Converts one piece with `converter`, which is at the start of a text, and
// leaves it there again.
void ConvertPiece(Piece& piece, std::u16string_view leading, std::size_t walkBlock,
                  BlockConverter& converter) {
  converter.ReadFrom(piece.from);
  converter.ContinueAfter(leading);
  const std::string_view bytes = piece.bytes;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t size = std::min(walkBlock, bytes.size() - at);
    // A piece ends just after a line feed, which no character goes on past:
    // what its last block cuts is a bad character, not one that waits for
    // more bytes (none come to this converter).
    const bool last = at + size == bytes.size();
    auto walked = converter.Walk(bytes.substr(at, size), last, piece.output);
    if (walked.fault) {
      piece.fault = walked.fault;
      piece.fault->input = piece.input;
      piece.fault->offset += piece.offset + at;
      if (piece.fault->kind == Fault::Kind::kBadByte)
        piece.fault->tail.assign(bytes.substr(at + walked.fault->offset, kTailKept));
      NoOutput nowhere;
      converter.Finish(nowhere);
      return;
    }
    at += walked.taken;  // short of a block's end only by a character it cuts
  }
  piece.fault = converter.Finish(piece.output);
}

}  // namespace

unsigned DefaultJobs() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
}

unsigned WorkersFor(std::size_t bytes, std::size_t pieceSize, unsigned jobs) {
  const std::size_t workers = bytes / std::max<std::size_t>(1, pieceSize * kPiecesPerWorker);
  return static_cast<unsigned>(std::min<std::size_t>(workers, jobs));
}

ParallelPieces::ParallelPieces(Encoding from, Encoding to, std::u16string leading, unsigned workers,
                               std::size_t walkBlock)
    : from_(from),
      to_(to),
      leading_(std::move(leading)),
      // A character is at most four bytes: every block walked takes at least one.
      walkBlock_(std::max<std::size_t>(walkBlock, 4)) {
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) return;  // no worker then: the filter goes on serially
  Grow(workers);
}

void ParallelPieces::Grow(unsigned workers) {
  if (wake_ < 0) return;
  while (threads_.size() < workers) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      return;  // as many as the system allows
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

ParallelPieces::~ParallelPieces() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  toConvert_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  if (wake_ >= 0) close(wake_);
}

void ParallelPieces::ClearWake() {
  std::uint64_t count;
  [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
}

std::unique_ptr<Piece> ParallelPieces::Blank() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return std::make_unique<Piece>();
  std::unique_ptr<Piece> piece = std::move(spare_.back());
  spare_.pop_back();
  return piece;
}

void ParallelPieces::Recycle(std::unique_ptr<Piece> piece) {
  piece->bytes.clear();
  piece->output.Bytes().clear();
  piece->fault.reset();
  std::lock_guard lock(mutex_);
  spare_.push_back(std::move(piece));
}

void ParallelPieces::Add(std::unique_ptr<Piece> piece) {
  {
    std::lock_guard lock(mutex_);
    inFlight_.push_back({std::move(piece), false});
  }
  toConvert_.notify_one();
}

// The workers only read a piece's bytes, so they are read here at the same time.
void ParallelPieces::AddBytesInFlight(std::size_t input, std::string& tail) const {
  std::lock_guard lock(mutex_);
  for (const Queued& queued : inFlight_) {
    if (queued.piece->input != input || tail.size() >= kTailKept) return;
    tail.append(std::string_view(queued.piece->bytes).substr(0, kTailKept - tail.size()));
  }
}

std::size_t ParallelPieces::InFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_.size();
}

std::unique_ptr<Piece> ParallelPieces::TakeOldest(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait)
    converted_.wait(lock, [this] { return inFlight_.empty() || inFlight_.front().converted; });
  if (inFlight_.empty() || !inFlight_.front().converted) return nullptr;
  std::unique_ptr<Piece> piece = std::move(inFlight_.front().piece);
  inFlight_.pop_front();
  --nextToConvert_;
  return piece;
}

void ParallelPieces::Work() {
  std::unique_ptr<BlockConverter> converter;
  try {
    converter = std::make_unique<BlockConverter>(from_, to_);
  } catch (const std::bad_alloc&) {
    // The pieces it takes say so: the filter stops at the first.
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    toConvert_.wait(lock, [this] { return stopping_ || nextToConvert_ < inFlight_.size(); });
    if (stopping_) return;
    Piece* piece = inFlight_[nextToConvert_++].piece.get();
    lock.unlock();
    bool outOfMemory = converter == nullptr;
    try {
      if (converter) ConvertPiece(*piece, leading_, walkBlock_, *converter);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    if (outOfMemory) piece->fault = Fault{.kind = Fault::Kind::kOutOfMemory};
    lock.lock();
    const auto queued = std::find_if(inFlight_.begin(), inFlight_.end(),
                                     [piece](const Queued& q) { return q.piece.get() == piece; });
    queued->converted = true;
    converted_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    // The filter stops at this piece, and the converter may be broken: the
    // pieces before it are with other workers.
    if (outOfMemory) return;
  }
}

}  // namespace yamikaze::cli
