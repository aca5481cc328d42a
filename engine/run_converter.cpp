#include "run_converter.h"

#include "kana_normalisation.h"

namespace yamikaze::fast {

bool RunConverter::DropsLongVowels(std::u16string_view firstRun) {
  Zenkanaka(firstRun, first_);
  return LeadsWithLongVowel(first_);
}

void RunConverter::SetDropLongVowels(bool drop) {
  if (drop != dropLongVowels_) cache_ = RunCache();
  dropLongVowels_ = drop;
}

void RunConverter::Convert(std::u16string_view run, std::u16string& out) {
  if (run.size() > RunCache::kMaxRunLength) {
    ConvertUncached(run);
    out.append(first_);
    return;
  }
  const std::uint64_t hash = RunCache::Hash(run);
  if (const auto cached = cache_.Find(run, hash)) {
    out.append(*cached);
    return;
  }
  ConvertUncached(run);
  cache_.Store(run, hash, first_);
  out.append(first_);
}

// Leaves the converted run in first_.
void RunConverter::ConvertUncached(std::u16string_view run) {
  Zenkanaka(run, first_);
  Betsukana(first_, dropLongVowels_, second_);
  first_.clear();
  matcher_.Apply(second_, first_);
  Juui(first_, second_);
  first_.clear();
  matcher_.Apply(second_, first_);
}

}  // namespace yamikaze::fast
