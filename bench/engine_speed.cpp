// Converts a text again and again and prints the best speed, in MB/s of
// UTF-16 input. Built natively and with emscripten (run under node), so that
// engine_speed.sh measures both engines on the same text in one run.
//
//   engine_speed LABEL FILE [REPETITIONS]
//
// FILE holds UTF-16LE code units, without a byte-order mark.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "speed_run.h"
#include "yamikaze/engine.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: engine_speed LABEL FILE [REPETITIONS]\n");
    return 2;
  }
  const std::u16string text = yamikaze::bench::ReadUtf16(argv[2]);
  if (text.empty()) {
    std::fprintf(stderr, "engine_speed: no text in %s\n", argv[2]);
    return 1;
  }
  const int repetitions = argc > 3 ? std::atoi(argv[3]) : 20;
  std::size_t outputUnits = 0;
  const double best = yamikaze::bench::BestSeconds(
      repetitions, [&] { outputUnits = yamikaze::Convert(text).size(); });
  const double megabytes = static_cast<double>(text.size() * 2) / (1024 * 1024);
  std::printf("%-7s %zu units in, %zu out: best of %d %.2f ms, %.0f MB/s\n", argv[1], text.size(),
              outputUnits, repetitions, best * 1000, megabytes / best);
  return 0;
}
