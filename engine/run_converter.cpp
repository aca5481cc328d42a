#include "run_converter.h"

#include "kana_normalisation.h"

namespace yamikaze::fast {
namespace {

char16_t KanaBlockUnit(std::size_t index, std::size_t hiraganaKatakanaUnits) {
  return static_cast<char16_t>(index < hiraganaKatakanaUnits ? 0x3041 + index
                                                             : 0xFF61 + (index - hiraganaKatakanaUnits));
}

}  // namespace

const std::array<RunConverter::SingleUnitTable, 2>& RunConverter::SingleUnitTables() {
  static const std::array<SingleUnitTable, 2> tables = [] {
    std::array<SingleUnitTable, 2> built;
    RunConverter converter;
    for (int drop = 0; drop < 2; ++drop) {
      converter.dropLongVowels_ = drop == 1;
      for (std::size_t index = 0; index < kKanaBlockUnits; ++index) {
        const char16_t kana = KanaBlockUnit(index, kHiraganaKatakanaUnits);
        converter.ConvertUncached(std::u16string_view(&kana, 1));
        SingleUnit& single = built[drop][index];
        single.length = converter.first_.size();
        if (single.length <= kSingleUnitsHeld) converter.first_.copy(single.units.data(), single.length);
      }
    }
    return built;
  }();
  return tables;
}

// The tables are built by a converter of their own, which must not ask for them.
RunConverter::RunConverter() : singles_(nullptr) {}

bool RunConverter::DropsLongVowels(std::u16string_view firstRun) {
  Zenkanaka(firstRun, first_);
  return LeadsWithLongVowel(first_);
}

void RunConverter::SetDropLongVowels(bool drop) {
  if (drop != dropLongVowels_) {
    shortRuns_ = ShortRunCache();
    longerRuns_ = RunCache();
  }
  dropLongVowels_ = drop;
  singles_ = &SingleUnitTables()[drop ? 1 : 0];
}

void RunConverter::ConvertShortMiss(std::u16string_view run, const ShortRunCache::Key& key, OutputBuffer& out) {
  ConvertUncached(run);
  if (++runsConverted_ > kRunsBeforeCaching) shortRuns_.Store(key, first_);
  out.Append(first_.data(), first_.size());
}

// Runs longer than the short-run cache holds, and single units whose
// conversion is too long for their table.
void RunConverter::ConvertOther(std::u16string_view run, OutputBuffer& out) {
  if (run.size() == 1 || runsConverted_ < kRunsBeforeCaching || run.size() > RunCache::kMaxRunLength) {
    ++runsConverted_;
    ConvertUncached(run);
    out.Append(first_.data(), first_.size());
    return;
  }
  const std::uint64_t hash = RunCache::Hash(run);
  if (const auto cached = longerRuns_.Find(run, hash)) {
    out.Append(cached->data(), cached->size());
    return;
  }
  ConvertUncached(run);
  longerRuns_.Store(run, hash, first_);
  out.Append(first_.data(), first_.size());
}

namespace {

// Whether `text` holds a katakana or a long-vowel mark (U+30A0..U+30FF): where
// it holds none, Juui and the dictionary leave it as it is.
bool HoldsKatakana(std::u16string_view text) {
  for (char16_t c : text)
    if (static_cast<char16_t>(c - 0x30A0) < 0x60) return true;
  return false;
}

}  // namespace

// Leaves the converted run in first_.
void RunConverter::ConvertUncached(std::u16string_view run) {
  Zenkanaka(run, first_);
  Betsukana(first_, dropLongVowels_, second_);
  first_.clear();
  matcher_.Apply(second_, first_);
  // Most runs are all kanji after the first dictionary pass.
  if (!HoldsKatakana(first_)) return;
  Juui(first_, second_);
  first_.clear();
  matcher_.Apply(second_, first_);
}

}  // namespace yamikaze::fast
