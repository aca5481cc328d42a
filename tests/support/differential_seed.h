// The seed of the differential tests' generated inputs: a fresh one on every
// run, so that runs together cover more than any fixed seed could, or the one
// YAMIKAZE_DIFFERENTIAL_SEED gives, to repeat a run. It is printed when first
// taken, and a failure names it in the same form.
#pragma once

#include <cstdint>
#include <string>

namespace yamikaze::testing {

// This run's seed, one for the whole run: YAMIKAZE_DIFFERENTIAL_SEED (in any
// base strtoull reads, so as printed), or a fresh 64-bit one.
std::uint64_t DifferentialSeed();

// The setting that repeats this run, "YAMIKAZE_DIFFERENTIAL_SEED=0x" and the
// seed in 16 hexadecimal digits.
std::string DifferentialSeedSetting();

}  // namespace yamikaze::testing
