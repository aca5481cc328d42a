// Converts a text again and again and prints the best speed, in MB/s of
// UTF-16 input. Built natively and with emscripten (run under node), so that
// engine_speed.sh measures both engines on the same text in one run.
//
//   engine_speed LABEL FILE [REPETITIONS]
//
// FILE holds UTF-16LE code units, without a byte-order mark.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "yamikaze/engine.h"

namespace {

std::u16string ReadUtf16(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);  // both hosts are little-endian
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: engine_speed LABEL FILE [REPETITIONS]\n");
    return 2;
  }
  const std::u16string text = ReadUtf16(argv[2]);
  if (text.empty()) {
    std::fprintf(stderr, "engine_speed: no text in %s\n", argv[2]);
    return 1;
  }
  const int repetitions = argc > 3 ? std::atoi(argv[3]) : 20;
  double best = 1e30;
  std::size_t outputUnits = 0;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const std::u16string converted = yamikaze::Convert(text);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    outputUnits = converted.size();
  }
  const double megabytes = static_cast<double>(text.size() * 2) / (1024 * 1024);
  std::printf("%-7s %zu units in, %zu out: best of %d %.2f ms, %.0f MB/s\n", argv[1], text.size(),
              outputUnits, repetitions, best * 1000, megabytes / best);
  return 0;
}
