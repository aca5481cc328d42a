// The shared library's C interface on one text, again and again: the UTF-16
// call and the UTF-8 call in turn, so that the machine's load falls on both
// alike. Prints each call's best and median time with its speed in MB/s of
// UTF-16 input (so that it reads beside engine_speed's figure for the same
// text), then the UTF-8 call's time over the UTF-16 call's, pair by pair.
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
#include <string>
#include <vector>

#include "speed_run.h"
#include "yamikaze/yamikaze.h"

namespace {

template <typename Call>
double Seconds(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Print(const char* what, std::vector<double> seconds, double megabytes) {
  const double best = *std::min_element(seconds.begin(), seconds.end());
  const double median = Median(seconds);
  std::printf("%s: best %.2f ms (%.0f MB/s), median %.2f ms (%.0f MB/s)\n", what, best * 1000,
              megabytes / best, median * 1000, megabytes / median);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: library_speed UTF16_FILE UTF8_FILE [REPETITIONS]\n");
    return 2;
  }
  const std::u16string text = yamikaze::bench::ReadUtf16(argv[1]);
  const std::string utf8 = yamikaze::bench::ReadBytes(argv[2]);
  const int repetitions = std::max(1, argc > 3 ? std::atoi(argv[3]) : 21);
  const auto* units = reinterpret_cast<const std::uint16_t*>(text.data());
  const double megabytes = static_cast<double>(text.size() * 2) / (1024 * 1024);

  const auto fromUtf16 = [&] {
    std::uint16_t* result = nullptr;
    std::size_t length = 0;
    if (yamikaze_convert_utf16_alloc(units, text.size(), &result, &length) != YAMIKAZE_OK) {
      std::abort();
    }
    yamikaze_free(result);
  };
  const auto fromUtf8 = [&] {
    char* result = nullptr;
    if (yamikaze_convert_utf8_alloc(utf8.data(), utf8.size(), &result, nullptr, nullptr) !=
        YAMIKAZE_OK) {
      std::abort();
    }
    yamikaze_free(result);
  };
  fromUtf16();  // the first calls fault in the library's pages and the heap
  fromUtf8();
  std::vector<double> utf16Seconds, utf8Seconds, ratios;
  for (int i = 0; i < repetitions; ++i) {
    utf16Seconds.push_back(Seconds(fromUtf16));
    utf8Seconds.push_back(Seconds(fromUtf8));
    ratios.push_back(utf8Seconds.back() / utf16Seconds.back());
  }
  char what[96];
  std::snprintf(what, sizeof what, "C UTF-16, %zu units in, %d runs", text.size(), repetitions);
  Print(what, utf16Seconds, megabytes);
  std::snprintf(what, sizeof what, "C UTF-8, %zu bytes in, %d runs", utf8.size(), repetitions);
  Print(what, utf8Seconds, megabytes);
  std::printf("C UTF-8 / C UTF-16, pair by pair: best %.2fx, median %.2fx\n",
              *std::min_element(ratios.begin(), ratios.end()), Median(ratios));
  return 0;
}
