// Converts one kana run at a time through the whole pipeline, with the
// decision of the leading long-vowel rule fixed for the text the runs come
// from. Keeps its working buffers and a cache of runs between calls.
#pragma once

#include <string>
#include <string_view>

#include "ateji_matcher.h"
#include "run_cache.h"
#include "short_run_cache.h"

namespace yamikaze::fast {

class RunConverter {
 public:
  // Whether a text that begins with `firstRun` loses all its long-vowel marks.
  bool DropsLongVowels(std::u16string_view firstRun);

  // Fixes the leading long-vowel rule for every run converted from now on.
  void SetDropLongVowels(bool drop);

  // Appends the conversion of `run`, a maximal run of kana-block code units.
  void Convert(std::u16string_view run, std::u16string& out);

 private:
  void ConvertUncached(std::u16string_view run);
  static std::u16string_view ConvertedSingleUnit(char16_t unit, bool dropLongVowels);

  // Runs converted before the caches are used: a short text is done before
  // setting them up would pay off.
  static constexpr std::size_t kRunsBeforeCaching = 64;

  bool dropLongVowels_ = false;
  std::size_t runsConverted_ = 0;
  AtejiMatcher matcher_;
  ShortRunCache shortRuns_;
  RunCache longerRuns_;
  std::u16string first_;   // working buffers, alternating between the stages
  std::u16string second_;
};

}  // namespace yamikaze::fast
