// libFuzzer target: the command-line filter (the byte walk, the UTF-8 window,
// the splicer, the walks of the encodings it only reads) on any bytes, read
// as UTF-8, code page 932, EUC-JP, ISO-2022-JP and UTF-16 (by its mark, and
// little-endian named), gives what the slow way gives: the whole input decoded
// strictly (the last three as the codec decodes whole files), converted at
// once and encoded again; the same bytes out, or the same message at the same
// offset.
// It must on every block path this processor can run (the UTF-8 walk's window
// check follows it) and for every read block: the first two bytes choose two
// sizes of 1 to 256 bytes that cut the rest into blocks, its characters
// across their edges, and the program's own size reads it in one. The same
// two bytes pick a number of jobs, 1 to 4, and the size of their pieces, 1 to
// 64 bytes, so that most inputs with line feeds make several, and whether the
// output is in the other encoding, every character beyond ASCII written anew.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filter.h"
#include "filter_in_process.h"
#include "yamikaze/block_path.h"

namespace yamikaze::cli {
namespace {

using testing::FilterRun;

// The slow way, on the scalar path (the engine fuzzer holds the engine's
// paths to the reference).
FilterRun WholeTextOnTheScalarPath(const std::string& input, Encoding from, Encoding to) {
  fast::UseBlockPath(fast::BlockPath::kScalar);
  return testing::WholeText(input, from, to);
}

void PrintRun(const char* label, const FilterRun& run) {
  std::fprintf(stderr, "%s: status %d\n", label, run.status);
  std::fprintf(stderr, "  out \"%s\"\n", testing::Escaped(run.out).c_str());
  std::fprintf(stderr, "  err \"%s\"\n", testing::Escaped(run.err).c_str());
}

[[noreturn]] void Differs(const std::string& input, Encoding from, Encoding to,
                          fast::BlockPath path, const testing::Cuts& cuts,
                          const FilterRun& filtered, const FilterRun& whole) {
  std::fprintf(stderr,
               "filter differs from the whole text: %s into %s, %s path, read blocks of %zu, %u "
               "jobs in pieces of %zu\n",
               LabelOf(from), LabelOf(to), fast::NameOf(path), cuts.readBlock, cuts.jobs,
               cuts.pieceSize);
  std::fprintf(stderr, "  input \"%s\"\n", testing::Escaped(input).c_str());
  PrintRun("filter", filtered);
  PrintRun("whole text", whole);
  std::abort();
}

// The read blocks to try, each different. A block longer than the input by
// more than a byte reads it as one longer by exactly one does, with more room
// behind it to hide a read past its end: each is cut down to that.
std::vector<std::size_t> ReadBlocks(std::uint8_t first, std::uint8_t second, std::size_t size) {
  std::vector<std::size_t> blocks;
  for (const std::size_t block : {std::size_t{1} + first, std::size_t{1} + second, kReadBlock}) {
    const std::size_t cut = std::min(block, size + 1);
    if (std::find(blocks.begin(), blocks.end(), cut) == blocks.end()) blocks.push_back(cut);
  }
  return blocks;
}

// The jobs and their pieces that the first two bytes pick.
testing::Cuts JobsOf(std::uint8_t first, std::uint8_t second) {
  return {.jobs = 1u + (first ^ second) % 4u, .pieceSize = 1u + (first + second) % 64u};
}

void CheckEveryWay(const std::string& input, Encoding from, Encoding to,
                   const std::vector<std::size_t>& readBlocks, testing::Cuts cuts) {
  const FilterRun whole = WholeTextOnTheScalarPath(input, from, to);
  for (const fast::BlockPath path : fast::AvailableBlockPaths()) {
    fast::UseBlockPath(path);
    for (const std::size_t readBlock : readBlocks) {
      cuts.readBlock = readBlock;
      const FilterRun filtered = testing::RunInProcess(input, from, to, cuts);
      if (!(filtered == whole)) Differs(input, from, to, path, cuts, filtered, whole);
    }
  }
}

}  // namespace
}  // namespace yamikaze::cli

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yamikaze::cli;
  if (size < 2) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::vector<std::size_t> readBlocks = ReadBlocks(data[0], data[1], input.size());
  const bool other = (data[0] & 0x80) != 0;
  for (const Encoding from : {Encoding::Utf8, Encoding::Cp932, Encoding::EucJp, Encoding::Iso2022Jp,
                              Encoding::Utf16, Encoding::Utf16Le}) {
    const Encoding to = other == (from == Encoding::Utf8) ? Encoding::Cp932 : Encoding::Utf8;
    CheckEveryWay(input, from, to, readBlocks, JobsOf(data[0], data[1]));
  }
  return 0;
}
