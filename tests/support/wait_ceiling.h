// How long a Qt test waits for anything at the most: 30 s, times the slowdown
// of a sanitized build (ctest's YAMIKAZE_TEST_SLOWDOWN). For tests that link
// Qt themselves.
#pragma once

#include <QtGlobal>

#include <algorithm>

namespace yamikaze::testing {

inline int WaitCeilingMs() {
  return 30'000 * std::max(1, qEnvironmentVariableIntValue("YAMIKAZE_TEST_SLOWDOWN"));
}

}  // namespace yamikaze::testing
