// The shared library's C interface on one text, again and again, printing
// the best speed in MB/s of UTF-16 input (so that it reads beside
// engine_speed's figure for the same text), once in UTF-16 and once in UTF-8.
//
//   library_speed UTF16_FILE UTF8_FILE [REPETITIONS]
//
// UTF16_FILE holds UTF-16LE code units, without a byte-order mark; UTF8_FILE
// the same text in UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "speed_run.h"
#include "yamikaze/yamikaze.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: library_speed UTF16_FILE UTF8_FILE [REPETITIONS]\n");
    return 2;
  }
  const std::u16string text = yamikaze::bench::ReadUtf16(argv[1]);
  const std::string utf8 = yamikaze::bench::ReadBytes(argv[2]);
  const int repetitions = argc > 3 ? std::atoi(argv[3]) : 20;
  const auto* units = reinterpret_cast<const std::uint16_t*>(text.data());
  const double megabytes = static_cast<double>(text.size() * 2) / (1024 * 1024);

  const double utf16 = yamikaze::bench::BestSeconds(repetitions, [&] {
    std::uint16_t* result = nullptr;
    std::size_t length = 0;
    if (yamikaze_convert_utf16_alloc(units, text.size(), &result, &length) != YAMIKAZE_OK) {
      std::abort();
    }
    yamikaze_free(result);
  });
  std::printf("C UTF-16 %zu units in: best of %d %.2f ms, %.0f MB/s\n", text.size(), repetitions,
              utf16 * 1000, megabytes / utf16);

  const double fromUtf8 = yamikaze::bench::BestSeconds(repetitions, [&] {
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
