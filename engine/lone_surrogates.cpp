/*
 * Picks the one mark a run keeps in a single scan that stops at the first non-mark unit.
 */
#include "lone_surrogates.h"

#include "kana_lists.h"

namespace yamikaze::fast {

char16_t MarkKeptBetweenSurrogates(std::u16string_view run) {
  // Without this an empty run would skip the loop and yield ゛, since allVoiced starts true.
  if (run.empty()) return 0;
  bool longVowel = false;
  bool allVoiced = true;
  for (const char16_t c : run) {
    if (c == kLongVowel || c == u'ｰ') {
      longVowel = true;
    } else if (c == kFullSemiVoiced || c == kHalfSemiVoiced) {
      allVoiced = false;
    } else if (c != kFullVoiced && c != kHalfVoiced) {
      return 0;
    }
  }
  return longVowel ? kLongVowel : allVoiced ? kFullVoiced : kFullSemiVoiced;
}

}  // namespace yamikaze::fast
