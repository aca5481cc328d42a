#include "run_converter.h"

#include <array>
#include <string>

#include "kana_normalisation.h"
#include "kana_runs.h"

namespace yamikaze::fast {
namespace {

// Runs of one code unit are a third of the runs of prose (の, は, を...): their
// conversions, for each leading long-vowel decision, are worked out once.
constexpr std::size_t kHiraganaKatakanaUnits = 0x30FF - 0x3041 + 1;
constexpr std::size_t kKanaBlockUnits = kHiraganaKatakanaUnits + (0xFF9F - 0xFF61 + 1);

std::size_t KanaBlockIndex(char16_t unit) {
  return unit <= 0x30FF ? unit - 0x3041u : kHiraganaKatakanaUnits + (unit - 0xFF61u);
}

char16_t KanaBlockUnit(std::size_t index) {
  return static_cast<char16_t>(index < kHiraganaKatakanaUnits ? 0x3041 + index
                                                              : 0xFF61 + (index - kHiraganaKatakanaUnits));
}

}  // namespace

std::u16string_view RunConverter::ConvertedSingleUnit(char16_t unit, bool dropLongVowels) {
  using Table = std::array<std::u16string, kKanaBlockUnits>;
  static const std::array<Table, 2> tables = [] {
    std::array<Table, 2> built;
    RunConverter converter;
    for (int drop = 0; drop < 2; ++drop) {
      converter.dropLongVowels_ = drop == 1;
      for (std::size_t index = 0; index < kKanaBlockUnits; ++index) {
        const char16_t kana = KanaBlockUnit(index);
        converter.ConvertUncached(std::u16string_view(&kana, 1));
        built[drop][index] = converter.first_;
      }
    }
    return built;
  }();
  return tables[dropLongVowels ? 1 : 0][KanaBlockIndex(unit)];
}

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
}

void RunConverter::Convert(std::u16string_view run, std::u16string& out) {
  if (run.size() == 1 && IsKanaBlock(run[0])) {
    out.append(ConvertedSingleUnit(run[0], dropLongVowels_));
    return;
  }
  if (runsConverted_ < kRunsBeforeCaching || run.size() > RunCache::kMaxRunLength) {
    ++runsConverted_;
    ConvertUncached(run);
    out.append(first_);
    return;
  }
  if (run.size() <= ShortRunCache::kMaxRunLength) {
    const ShortRunCache::Key key = ShortRunCache::KeyOf(run);
    if (const auto cached = shortRuns_.Find(key)) {
      out.append(*cached);
      return;
    }
    ConvertUncached(run);
    shortRuns_.Store(key, first_);
    out.append(first_);
    return;
  }
  const std::uint64_t hash = RunCache::Hash(run);
  if (const auto cached = longerRuns_.Find(run, hash)) {
    out.append(*cached);
    return;
  }
  ConvertUncached(run);
  longerRuns_.Store(run, hash, first_);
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
