// The engine's differential cases for the npm package's test: generated
// texts (lone surrogates, every kana block, long texts with many runs) with
// the literal reference's conversion, one JSON line each,
//   {"input":[code units...],"output":[code units...]}
// after the line that names the seed. The package, installed from its
// tarball, must give the same output for each input.
// Usage: differential_cases [count]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "differential_seed.h"
#include "kana_text_generator.h"
#include "yamikaze/reference.h"

namespace {

constexpr int kLongTextEvery = 50;  // of the cases, one in this many is a long text

void PrintUnits(const char* name, const std::u16string& units) {
  std::printf("\"%s\":[", name);
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::printf(i == 0 ? "%u" : ",%u", static_cast<unsigned>(units[i]));
  }
  std::printf("]");
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  yamikaze::testing::KanaTextGenerator generator(yamikaze::testing::DifferentialSeed());
  for (int i = 0; i < count; ++i) {
    const std::u16string input = i % kLongTextEvery == 0 ? generator.LongText() : generator.Text();
    std::printf("{");
    PrintUnits("input", input);
    std::printf(",");
    PrintUnits("output", yamikaze::reference::Convert(input));
    std::printf("}\n");
  }
  return 0;
}
