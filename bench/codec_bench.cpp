// What deciding a file's encoding costs against reading it: DetectEncoding,
// the decoder of the encoding it decides, and the two together
// (ReadFileText), on 32 MB of prose from manpages-ja in Shift_JIS, EUC-JP,
// UTF-8 and UTF-8 with a damaged byte in each line. Detection reads the
// bytes without decoding them, stops where its answer is known, and weighs
// the readings on the first 64 KB only: it must cost no more than a decode.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "yamikaze/codec/cp932.h"
#include "yamikaze/codec/euc_jp.h"
#include "yamikaze/codec/file_text.h"
#include "yamikaze/codec/utf8.h"

namespace {

using namespace yamikaze::codec;

constexpr std::size_t kFileBytes = std::size_t{32} << 20;

// The prose file that `make bench` builds, in UTF-8.
const std::string& ProseUtf8() {
  static const std::string prose = [] {
    const char* path = std::getenv("YAMIKAZE_BENCH_PROSE");
    std::ifstream in(path != nullptr ? path : "prose.txt", std::ios::binary);
    if (!in) throw std::runtime_error("no prose: set YAMIKAZE_BENCH_PROSE (make bench does)");
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }();
  return prose;
}

// The prose in code page 932, each character it has no code for as '?'.
std::string ProseCp932() {
  const std::u16string text = DecodeUtf8(ProseUtf8()).text;
  std::string bytes;
  for (const char16_t c : text) {
    const EncodedText one = EncodeCp932(std::u16string_view(&c, 1));
    bytes += one.firstUnencodable ? std::string("?") : one.bytes;
  }
  return bytes;
}

// Shift_JIS's two-byte codes moved to EUC-JP's (JIS X 0208 plus 0x8080);
// half-width katakana behind 0x8E.
std::string EucJpOf(const std::string& sjis) {
  std::string euc;
  for (std::size_t at = 0; at < sjis.size(); ++at) {
    const auto lead = static_cast<unsigned char>(sjis[at]);
    if (lead >= 0xA1 && lead <= 0xDF) {
      euc += '\x8E';
      euc += static_cast<char>(lead);
    } else if (lead < 0x80 || at + 1 == sjis.size()) {
      euc += static_cast<char>(lead);
    } else {
      const auto trail = static_cast<unsigned char>(sjis[++at]);
      unsigned row = (lead <= 0x9F ? lead - 0x70 : lead - 0xB0) * 2;
      unsigned cell = trail;
      if (trail < 0x9F) {
        --row;
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
      } else {
        cell = trail - 0x7E;
      }
      euc += static_cast<char>(row | 0x80);
      euc += static_cast<char>(cell | 0x80);
    }
  }
  return euc;
}

// The UTF-8 with its first byte of every line beyond ASCII cut off.
std::string DamagedUtf8(const std::string& utf8) {
  std::string damaged;
  bool cut = false;
  for (const char b : utf8) {
    if (!cut && (static_cast<unsigned char>(b) & 0xC0) == 0xC0) {
      cut = true;
      continue;
    }
    if (b == '\n') cut = false;
    damaged += b;
  }
  return damaged;
}

std::string Repeated(const std::string& bytes) {
  std::string file;
  file.reserve(kFileBytes + bytes.size());
  while (file.size() < kFileBytes) file += bytes;
  return file;
}

const std::string& File(FileEncoding encoding, bool damaged = false) {
  static const std::string cp932 = Repeated(ProseCp932());
  static const std::string eucJp = Repeated(EucJpOf(ProseCp932()));
  static const std::string utf8 = Repeated(ProseUtf8());
  static const std::string broken = Repeated(DamagedUtf8(ProseUtf8()));
  if (damaged) return broken;
  return encoding == FileEncoding::Cp932 ? cp932 : encoding == FileEncoding::EucJp ? eucJp : utf8;
}

void Run(benchmark::State& state, const std::string& file, FileEncoding expected, int step) {
  if (DetectEncoding(file).encoding != expected) state.SkipWithError("detected otherwise");
  for (auto _ : state) {
    if (step == 0) benchmark::DoNotOptimize(DetectEncoding(file));
    if (step == 1) benchmark::DoNotOptimize(ReadFileTextAs(file, expected));
    if (step == 2) benchmark::DoNotOptimize(ReadFileText(file));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void Register(const char* name, FileEncoding encoding, bool damaged) {
  const char* steps[] = {"detect", "decode", "detect+decode"};
  for (int step = 0; step < 3; ++step)
    benchmark::RegisterBenchmark(
        (std::string(steps[step]) + "/" + name).c_str(),
        [=](benchmark::State& state) { Run(state, File(encoding, damaged), encoding, step); })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  Register("Shift_JIS", FileEncoding::Cp932, false);
  Register("EUC-JP", FileEncoding::EucJp, false);
  Register("UTF-8", FileEncoding::Utf8, false);
  Register("damaged UTF-8", FileEncoding::Utf8, true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
