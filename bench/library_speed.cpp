// The shared library's C interface on one text, again and again, printing
// the best speed in MB/s of UTF-16 input (so that it reads beside
// engine_speed's figure for the same text), once in UTF-16 and once in UTF-8.
//
//   library_speed UTF16_FILE UTF8_FILE [REPETITIONS]
//
// UTF16_FILE holds UTF-16LE code units, without a byte-order mark; UTF8_FILE
// the same text in UTF-8.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "yamikaze/yamikaze.h"

namespace {

std::string ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::u16string ReadUtf16(const char* path) {
  const std::string bytes = ReadBytes(path);
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: library_speed UTF16_FILE UTF8_FILE [REPETITIONS]\n");
    return 2;
  }
  const std::u16string text = ReadUtf16(argv[1]);
  const std::string utf8 = ReadBytes(argv[2]);
  const int repetitions = argc > 3 ? std::atoi(argv[3]) : 20;
  const auto* units = reinterpret_cast<const std::uint16_t*>(text.data());
  const double megabytes = static_cast<double>(text.size() * 2) / (1024 * 1024);

  const double utf16 = BestSeconds(repetitions, [&] {
    std::uint16_t* result = nullptr;
    std::size_t length = 0;
    if (yamikaze_convert_utf16_alloc(units, text.size(), &result, &length) != YAMIKAZE_OK) {
      std::abort();
    }
    yamikaze_free(result);
  });
  std::printf("C UTF-16 %zu units in: best of %d %.2f ms, %.0f MB/s\n", text.size(), repetitions,
              utf16 * 1000, megabytes / utf16);

  const double fromUtf8 = BestSeconds(repetitions, [&] {
    char* result = nullptr;
    if (yamikaze_convert_utf8_alloc(utf8.data(), utf8.size(), &result, nullptr, nullptr) !=
        YAMIKAZE_OK) {
      std::abort();
    }
    yamikaze_free(result);
  });
  std::printf("C UTF-8  %zu bytes in: best of %d %.2f ms, %.0f MB/s of the UTF-16\n", utf8.size(),
              repetitions, fromUtf8 * 1000, megabytes / fromUtf8);
  return 0;
}
