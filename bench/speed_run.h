// What engine_speed and library_speed share: the text read from its file,
// and the best time of a conversion run again and again (the machine is
// shared: of the runs, the fastest is the measure).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace yamikaze::bench {

inline std::string ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file's UTF-16LE code units, without a byte-order mark: both hosts,
// native and wasm, are little-endian.
inline std::u16string ReadUtf16(const char* path) {
  const std::string bytes = ReadBytes(path);
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

// The fewest seconds that `convert` took in `repetitions` runs.
template <typename Convert>
double BestSeconds(int repetitions, Convert convert) {
  double best = 1e30;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    convert();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace yamikaze::bench
