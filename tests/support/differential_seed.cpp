/*
 * Keeps one seed per process, read from the environment or drawn at random on the first call.
 */
#include "differential_seed.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace yamikaze::testing {
namespace {

std::uint64_t TakeSeed() {
  // Base 0 accepts the printed 0x form; text that is no number gives seed 0.
  if (const char* fixed = std::getenv("YAMIKAZE_DIFFERENTIAL_SEED"))
    return std::strtoull(fixed, nullptr, 0);
  std::random_device device;
  // A draw gives 32 bits, so two fill the seed.
  return std::uint64_t{device()} << 32 | device();
}

std::string SettingOf(std::uint64_t seed) {
  // The result takes 27 + 2 + 16 characters and a terminator, 46 bytes.
  char setting[64];
  std::snprintf(setting, sizeof setting, "YAMIKAZE_DIFFERENTIAL_SEED=0x%016llx",
                static_cast<unsigned long long>(seed));
  return setting;
}

}  // namespace

std::uint64_t DifferentialSeed() {
  static const std::uint64_t seed = [] {
    const std::uint64_t taken = TakeSeed();
    std::printf("differential seed: %s\n", SettingOf(taken).c_str());
    return taken;
  }();
  return seed;
}

std::string DifferentialSeedSetting() { return SettingOf(DifferentialSeed()); }

}  // namespace yamikaze::testing
