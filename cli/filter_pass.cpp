#include "filter_pass.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "piece_cuts.h"

namespace yamikaze::cli {
namespace {

// Longest character cut by the end of a block and carried into the next.
constexpr std::size_t kLongestCut = 4;

// The UTF-8 byte-order mark: at the start of an input it is not part of the
// text, so that a long-vowel mark after it is still the text's first character.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The byte-order marks an input in an encoding may start with, and the
// encoding each says the rest is in.
struct Mark {
  std::string_view bytes;
  Encoding encoding;
};
constexpr Mark kMarks[] = {
    {kUtf8Mark, Encoding::Utf8},
    {"\xFF\xFE", Encoding::Utf16Le},
    {"\xFE\xFF", Encoding::Utf16Be},
};

// Whether a mark of `mark.encoding` may start an input read as `encoding`.
constexpr bool MayStart(const Mark& mark, Encoding encoding) {
  return encoding == mark.encoding ||
         (encoding == Encoding::Utf16 && mark.encoding != Encoding::Utf8);
}

constexpr bool HasMarks(Encoding encoding) {
  for (const Mark& mark : kMarks)
    if (MayStart(mark, encoding)) return true;
  return false;
}

// Whether a read from `stream` returns at once, with bytes, its end or an
// error, rather than waits for a writer.
bool ReadsAtOnce(std::FILE* stream) {
  pollfd poll_fd{fileno(stream), POLLIN, 0};
  return poll_fd.fd < 0 || poll(&poll_fd, 1, 0) != 0;
}

// Reads what `stream` has, up to `size` bytes, waiting only while it has
// nothing: the bytes read, 0 at its end, -1 on error with errno.
long ReadSome(std::FILE* stream, char* to, std::size_t size) {
  const int fd = fileno(stream);
  if (fd < 0) {  // a stream without a file: stdio reads it
    const std::size_t count = std::fread(to, 1, size, stream);
    return count == 0 && std::ferror(stream) ? -1 : static_cast<long>(count);
  }
  for (;;) {
    const ssize_t count = read(fd, to, size);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd poll_fd{fd, POLLIN, 0};  // an input left non-blocking: wait as a read would
    poll(&poll_fd, 1, -1);
  }
}

// The bytes a regular file holds from where it is read on; 0 for a pipe, a
// terminal or a device, whose size is told only by reading.
std::size_t RestOfFile(std::FILE* stream) {
  struct stat status;
  const int fd = fileno(stream);
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  return at < 0 || at > status.st_size ? 0 : static_cast<std::size_t>(status.st_size - at);
}

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

FilterPass::FilterPass(const FilterOptions& options, const std::vector<std::string>& files,
                       std::FILE* in, OutputSink& sink, std::size_t readBlock,
                       std::size_t pieceSize)
    : options_(options),
      files_(files),
      in_(in),
      sink_(sink),
      readBlock_(std::max(readBlock, kLongestCut)),
      pieceSize_(pieceSize),
      jobs_(options.jobs != 0 ? options.jobs : DefaultJobs()),
      serial_(options.from, options.to),
      capacity_(std::max(pieceSize_, readBlock_) + readBlock_ + kLongestCut),
      allocated_(std::min(capacity_, readBlock_ + kLongestCut)) {
  held_.reset(new char[allocated_]);
}

// The held bytes grow as the input arrives: a block's room at first, which
// a short input never outgrows, doubled while less than a block is free, up
// to the capacity that pieces need.
std::size_t FilterPass::Room() {
  if (allocated_ - heldSize_ < readBlock_ && allocated_ < capacity_) {
    allocated_ = std::min(capacity_, std::max(2 * allocated_, heldSize_ + readBlock_));
    std::unique_ptr<char[]> grown(new char[allocated_]);
    std::memcpy(grown.get(), held_.get(), heldSize_);
    held_ = std::move(grown);
  }
  return allocated_ - heldSize_;
}

std::optional<Fault> FilterPass::Run() {
  for (std::size_t input = 0; input < files_.size(); ++input) {
    input_ = input;
    heldOffset_ = 0;
    const std::string& file = files_[input];
    // Closed however reading ends, memory that runs out in it included.
    const std::unique_ptr<std::FILE, CloseFile> opened(
        file == "-" ? nullptr : std::fopen(file.c_str(), "rb"));
    stream_ = file == "-" ? in_ : opened.get();
    if (stream_ == nullptr)
      return InputFails(Fault{.kind = Fault::Kind::kCannotOpen, .input = input, .error = errno});
    expected_ = read_ + RestOfFile(stream_);
    inputEnded_ = false;
    auto fault = ReadInput(input + 1 == files_.size());
    stream_ = nullptr;
    if (fault) return fault;
  }
  return std::nullopt;
}

// The byte-order mark is taken off where an input's first bytes are read, so
// that neither the serial way nor the pieces see it.
std::optional<Fault> FilterPass::ReadInput(bool lastInput) {
  inputFrom_ = options_.from;
  serial_.ReadFrom(inputFrom_);
  markPending_ = HasMarks(inputFrom_);
  for (;;) {
    if (markPending_) {
      if (auto fault = BeforeAWaitForMark()) return fault;
    } else {
      if (!serially_) {
        if (auto fault = CutPieces()) return fault;
      }
      if (auto fault = BeforeAWait()) return fault;
    }
    // Pieces are read up to their size at once, the serial way a block at a time.
    const std::size_t room = Room();
    const long count =
        ReadSome(stream_, held_.get() + heldSize_, serially_ ? std::min(readBlock_, room) : room);
    if (count < 0)
      return InputFails(Fault{.kind = Fault::Kind::kCannotRead, .input = input_, .error = errno});
    if (count == 0) {
      inputEnded_ = true;
      if (auto fault = TakeMark(true)) return fault;
      return InputEnds(lastInput);
    }
    heldSize_ += static_cast<std::size_t>(count);
    read_ += static_cast<std::size_t>(count);
    if (auto fault = TakeMark(false)) return fault;
    if (markPending_) continue;
    if (serially_) {
      if (auto fault = WalkHeld(heldSize_, false, MayCutPieces())) return fault;
    }
  }
}

// When a read would wait, nothing converted waits with it: the pieces in
// flight are written as they come while the input has nothing, then the
// whole lines held go as a piece, and the rest of a line goes serially, so
// that all that can be written is written before the read waits. Input that
// comes again before that goes on in pieces.
std::optional<Fault> FilterPass::BeforeAWait() {
  while (!ReadsAtOnce(stream_)) {
    if (!serially_) {
      if (pieces_ && pieces_->InFlight() > 0) {
        if (!sink_.Flush()) return Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
        WaitForInputOrPiece();
        if (auto fault = WriteReady()) return fault;
        continue;
      }
      if (const std::size_t lines = LinesEnd(); lines > 0) {
        if (auto fault = HandPiece(lines, false)) return fault;
        continue;
      }
      if (auto fault = GoSerial(false)) return fault;
    }
    if (!sink_.Flush()) return Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
    break;
  }
  return std::nullopt;
}

// While the input's first bytes may be a byte-order mark they wait, but
// nothing converted waits with them.
std::optional<Fault> FilterPass::BeforeAWaitForMark() {
  if (ReadsAtOnce(stream_)) return std::nullopt;
  if (auto fault = Drain()) return fault;
  if (!sink_.Flush()) return Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
  return std::nullopt;
}

// Takes a byte-order mark off the start of the input once the bytes held
// tell whether it has one (`inputEnds`: no more bytes come). The first
// input's UTF-8 mark is written again when the output is UTF-8; UTF-16's
// names the order the rest is read in, and is never written again.
std::optional<Fault> FilterPass::TakeMark(bool inputEnds) {
  if (!markPending_) return std::nullopt;
  const std::string_view start(held_.get(), heldSize_);
  for (const Mark& mark : kMarks) {
    if (MayStart(mark, inputFrom_) && !inputEnds && start.size() < mark.bytes.size() &&
        mark.bytes.starts_with(start))
      return std::nullopt;
  }
  markPending_ = false;
  for (const Mark& mark : kMarks) {
    if (!MayStart(mark, inputFrom_) || !start.starts_with(mark.bytes)) continue;
    Consume(mark.bytes.size());
    inputFrom_ = mark.encoding;
    serial_.ReadFrom(inputFrom_);
    if (mark.encoding == Encoding::Utf8 && input_ == 0 && options_.to == Encoding::Utf8 &&
        !sink_.Append(kUtf8Mark))
      return Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
    return std::nullopt;
  }
  // UTF-16 whose order is not named needs the mark that names it.
  if (inputFrom_ == Encoding::Utf16 && !start.empty())
    return InputFails(Fault{.kind = Fault::Kind::kNoByteOrderMark, .input = input_});
  return std::nullopt;
}

void FilterPass::WaitForInputOrPiece() {
  pollfd waits[2] = {{fileno(stream_), POLLIN, 0}, {pieces_->WakeFd(), POLLIN, 0}};
  while (poll(waits, 2, -1) < 0 && errno == EINTR) {
  }
  pieces_->ClearWake();
}

std::optional<Fault> FilterPass::InputEnds(bool lastInput) {
  if (serially_) {
    if (auto fault = WalkHeld(heldSize_, true, MayCutPieces())) return fault;
  }
  if (serially_) return lastInput ? serial_.Finish(sink_) : std::nullopt;
  if (lastInput) {
    if (heldSize_ > 0) {
      if (auto fault = HandPiece(heldSize_, true)) return fault;
    }
    return Drain();
  }
  // A line the next input goes on with is converted serially, and so on from there.
  if (heldSize_ > 0) return GoSerial(true);
  return std::nullopt;
}

std::optional<Fault> FilterPass::InputFails(Fault fault) {
  if (!serially_) {
    if (auto earlier = GoSerial(false)) return earlier;
  }
  if (auto earlier = serial_.Finish(sink_)) return earlier;
  return fault;
}

// Walks held_[0, size) serially; `inputEnds` says the input ends there. With
// `mayCut`, the text goes on in pieces after the first line feed.
std::optional<Fault> FilterPass::WalkHeld(std::size_t size, bool inputEnds, bool mayCut) {
  std::optional<Fault> fault;
  std::size_t at = 0;
  while (at < size) {
    std::size_t end = std::min(size, at + readBlock_);
    bool lineEnds = false;
    if (mayCut) {
      if (const std::size_t cut = FirstCut(inputFrom_, Held(), at, end, heldOffset_); cut > 0) {
        end = cut;
        lineEnds = true;
      }
    }
    const auto walked =
        serial_.Walk(std::string_view(held_.get() + at, end - at), inputEnds && end == size, sink_);
    if (walked.fault) {
      fault = Located(*walked.fault, at);
      if (fault->kind == Fault::Kind::kBadByte) {
        const std::size_t bad = at + walked.fault->offset;
        fault->tail.assign(held_.get() + bad, std::min(heldSize_ - bad, kTailKept));
        ReadTail(*fault);
      }
      break;
    }
    at += walked.taken;
    if (lineEnds) {
      serially_ = false;
      fault = serial_.Finish(sink_);
      break;
    }
    if (at < end && end == size) break;  // a character cut by the end waits for more
  }
  Consume(at);
  return fault;
}

// Hands whole lines of about a piece's size to the workers while there are
// that many; a line longer than a piece goes serially.
std::optional<Fault> FilterPass::CutPieces() {
  while (heldSize_ >= pieceSize_) {
    const std::size_t lines = LinesEnd();
    if (lines == 0) return GoSerial(false);
    if (auto fault = HandPiece(lines, false)) return fault;
  }
  return std::nullopt;
}

std::optional<Fault> FilterPass::HandPiece(std::size_t size, bool endsText) {
  // Less than a read block, with every worker idle, costs more to hand over
  // than to convert: so goes input that comes in dribbles.
  if (pieces_ && size < readBlock_ && pieces_->InFlight() == 0) return ConvertHere(size, endsText);
  if (!pieces_) {
    // Serially while the input is smaller than a piece, or than two of the
    // default's workers take: no worker is needed.
    if ((size < pieceSize_ && read_ < pieceSize_) || WorkersWanted() < 2 || noWorkers_)
      return ConvertHere(size, endsText);
    pieces_ =
        std::make_unique<ParallelPieces>(options_.from, options_.to, *serial_.Leading(),
                                         WorkersWanted(), std::min(readBlock_, kPieceWalkBlock));
    if (pieces_->Workers() == 0) {
      pieces_.reset();
      noWorkers_ = true;
      return ConvertHere(size, endsText);
    }
  } else if (pieces_->Workers() < WorkersWanted()) {
    pieces_->Grow(WorkersWanted());
  }
  while (pieces_->InFlight() >= pieces_->Workers() + 2) {
    if (auto fault = WriteOldest()) return fault;
  }
  std::unique_ptr<Piece> piece = pieces_->Blank();
  piece->input = input_;
  piece->offset = heldOffset_;
  piece->from = inputFrom_;
  piece->bytes.assign(held_.get(), size);
  Consume(size);
  pieces_->Add(std::move(piece));
  return WriteReady();
}

// A piece converted in this thread, when no piece is in flight.
std::optional<Fault> FilterPass::ConvertHere(std::size_t size, bool endsText) {
  serial_.ContinueAfterLeading();
  serially_ = true;
  if (auto fault = WalkHeld(size, endsText, false)) return fault;
  serially_ = false;
  return serial_.Finish(sink_);
}

// From pieces to the serial way: the whole lines held go as a piece, every
// piece is written, and the rest is walked as a line that goes on.
std::optional<Fault> FilterPass::GoSerial(bool inputEnds) {
  if (const std::size_t lines = LinesEnd(); lines > 0) {
    if (auto fault = HandPiece(lines, false)) return fault;
  }
  if (auto fault = Drain()) return fault;
  serial_.ContinueAfterLeading();
  serially_ = true;
  return WalkHeld(heldSize_, inputEnds, false);
}

// Waits for the oldest piece in flight and writes it.
std::optional<Fault> FilterPass::WriteOldest() { return Write(pieces_->TakeOldest(true)); }

// Writes the pieces that are converted, oldest first, up to one that is not.
std::optional<Fault> FilterPass::WriteReady() {
  while (std::unique_ptr<Piece> piece = pieces_->TakeOldest(false)) {
    if (auto fault = Write(std::move(piece))) return fault;
  }
  return std::nullopt;
}

// Writes what the piece converted to; its fault, if it has one.
std::optional<Fault> FilterPass::Write(std::unique_ptr<Piece> piece) {
  if (!piece) return std::nullopt;
  const std::string& bytes = piece->output.Bytes();
  if (!bytes.empty() && !sink_.Append(bytes))
    return Fault{.kind = Fault::Kind::kOutputFailed, .error = errno};
  std::optional<Fault> fault = std::move(piece->fault);
  pieces_->Recycle(std::move(piece));
  if (fault && fault->kind == Fault::Kind::kBadByte) {
    // The bytes after the piece's are in the pieces after it, then held, then still to read.
    pieces_->AddBytesInFlight(fault->input, fault->tail);
    if (fault->input == input_ && fault->tail.size() < kTailKept)
      fault->tail.append(held_.get(), std::min(heldSize_, kTailKept - fault->tail.size()));
    ReadTail(*fault);
  }
  return fault;
}

std::optional<Fault> FilterPass::Drain() {
  while (pieces_ && pieces_->InFlight() > 0) {
    if (auto fault = WriteOldest()) return fault;
  }
  return std::nullopt;
}

// --jobs all start with the first piece; the default's grow with the input,
// as it is read or as a regular file's size tells it will be.
unsigned FilterPass::WorkersWanted() const {
  if (options_.jobs != 0) return jobs_;
  return WorkersFor(std::max(read_, expected_), pieceSize_, jobs_);
}

// Once the text's start is known, with more than one job and threads to run them.
bool FilterPass::MayCutPieces() const {
  return jobs_ > 1 && !noWorkers_ && serial_.Leading().has_value();
}

Fault FilterPass::Located(Fault fault, std::size_t at) const {
  if (fault.kind == Fault::Kind::kBadByte) {
    fault.input = input_;
    fault.offset += heldOffset_ + at;
  }
  return fault;
}

// Reads the rest of the bytes the hint of a bad UTF-8 byte looks at, when
// they are still to be read from the input being read. The hint waits for
// them (or the input's end), so that it does not depend on how the input came;
// what was converted before the fault does not wait with it.
void FilterPass::ReadTail(Fault& fault) {
  if (options_.from != Encoding::Utf8 || fault.input != input_ || inputEnded_ || stream_ == nullptr)
    return;
  std::string& tail = fault.tail;
  while (tail.size() < kTailKept) {
    if (!ReadsAtOnce(stream_)) sink_.Flush();  // a failure here is told by the last flush
    const std::size_t had = tail.size();
    tail.resize(kTailKept);
    const long count = ReadSome(stream_, tail.data() + had, kTailKept - had);
    tail.resize(had + static_cast<std::size_t>(std::max(count, 0L)));
    if (count <= 0) {
      inputEnded_ = true;
      return;
    }
  }
}

std::string_view FilterPass::Held() const { return std::string_view(held_.get(), heldSize_); }

// The offset just after the last place the held bytes may be cut into a
// piece, 0 when they have none.
std::size_t FilterPass::LinesEnd() const { return LastCut(inputFrom_, Held(), heldOffset_); }

void FilterPass::Consume(std::size_t size) {
  std::memmove(held_.get(), held_.get() + size, heldSize_ - size);
  heldSize_ -= size;
  heldOffset_ += size;
}

}  // namespace yamikaze::cli
