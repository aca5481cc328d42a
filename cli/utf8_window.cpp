/*
 * Maps the current block path to its window check; a path whose check is not compiled in gets
 * nullptr, as the scalar one does.
 */
#include "utf8_window.h"

#include "utf8_window_masks.h"
#include "yamikaze/block_path.h"

namespace yamikaze::cli {

Utf8WindowCheck CurrentUtf8WindowCheck() {
  switch (fast::CurrentBlockPath()) {
#if defined(YAMIKAZE_HAVE_AVX2_PATH)
    case fast::BlockPath::kAvx2:
      return window::CheckAvx2;
#endif
#if defined(__SSE2__)
    case fast::BlockPath::kSse2:
      return window::CheckSse2;
#endif
    default:
      return nullptr;
  }
}

}  // namespace yamikaze::cli
