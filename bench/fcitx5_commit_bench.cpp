// The fcitx5 add-on's work on one commit, the whole of what its commit
// filter does while 当て字 is on: 1 KB and 1 MB of UTF-8, as Japanese prose
// from Debian's manpages-ja (YAMIKAZE_BENCH_PROSE, which `make bench` writes)
// and as hiragana alone, the worst a typist's commit can be.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "ateji_text.h"

namespace {

constexpr std::size_t kKilobyte = 1 << 10;
constexpr std::size_t kMegabyte = 1 << 20;

// Whole characters of the text, repeated, up to `bytes`.
std::string Repeated(const std::string& text, std::size_t bytes) {
  std::string result;
  while (result.size() < bytes) result += text;
  std::size_t end = bytes;
  while ((static_cast<unsigned char>(result[end]) & 0xC0) == 0x80) --end;
  result.resize(end);
  return result;
}

std::string Prose(std::size_t bytes) {
  static const std::string prose = [] {
    const char* path = std::getenv("YAMIKAZE_BENCH_PROSE");
    std::ifstream in(path != nullptr ? path : "prose.txt", std::ios::binary);
    if (!in) throw std::runtime_error("no prose: set YAMIKAZE_BENCH_PROSE (make bench does)");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return Repeated(prose, bytes);
}

std::string Hiragana(std::size_t bytes) { return Repeated("よろしくけんかじょうとう", bytes); }

void Commit(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::optional<std::string> converted = yamikaze::fcitx5::ConvertedCommit(text);
    if (!converted) throw std::runtime_error("the commit did not convert");
    benchmark::DoNotOptimize(converted);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ProseCommit(benchmark::State& state) {
  Commit(state, Prose(static_cast<std::size_t>(state.range(0))));
}
void HiraganaCommit(benchmark::State& state) {
  Commit(state, Hiragana(static_cast<std::size_t>(state.range(0))));
}

BENCHMARK(ProseCommit)->Arg(kKilobyte)->Arg(kMegabyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(HiraganaCommit)->Arg(kKilobyte)->Arg(kMegabyte)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
