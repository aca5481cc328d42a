// The engine's memory on one huge kana run: peak resident memory of Convert,
// and of the streaming converter fed in pieces, beyond the input and output
// they are given. Usage: engine_memory [code units] [whole|streamed]; the
// default is 66,666,667 units of カ (200 MB as UTF-8), converted whole.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert_in_pieces.h"
#include "yamikaze/engine.h"

namespace {

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB on Linux
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t units = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 66'666'667;
  const bool streamed = argc > 2 && std::string(argv[2]) == "streamed";
  const std::u16string run(units, u'カ');
  const double before = PeakResidentMegabytes();
  // Pieces of 64 K code units, as the filter reads them.
  const std::u16string out =
      streamed ? yamikaze::testing::ConvertInPieces(run, 64 * 1024) : yamikaze::Convert(run);
  const double peak = PeakResidentMegabytes();
  const double megabyte = 1024.0 * 1024.0;
  const double input = static_cast<double>(run.size() * 2) / megabyte;
  const double output = static_cast<double>(out.size() * 2) / megabyte;
  const double beyond = (peak - before - output) * megabyte / static_cast<double>(units);
  std::printf(
      "%s, one run of %zu code units: input %.1f MB, output %.1f MB, peak RSS %.1f MB "
      "(%.1f MB before converting): %.2f bytes per code unit beyond input and output\n",
      streamed ? "StreamingConverter" : "Convert", units, input, output, peak, before, beyond);
  return out.size() == units ? 0 : 1;
}
