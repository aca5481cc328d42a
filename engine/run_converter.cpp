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
        single.length = converter.converted_.size();
        if (single.length <= kSingleUnitsHeld) converter.converted_.copy(single.units.data(), single.length);
      }
    }
    return built;
  }();
  return tables;
}

// The tables are built by a converter of their own, which must not ask for them.
RunConverter::RunConverter() : singles_(nullptr) {}

bool RunConverter::DropsLongVowels(std::u16string_view firstRun) {
  if (first_.size() < firstRun.size()) first_.resize(firstRun.size());
  return LeadsWithLongVowel({first_.data(), Zenkanaka(firstRun, first_.data())});
}

void RunConverter::SetDropLongVowels(bool drop) {
  if (drop != dropLongVowels_) {
    shortRuns_ = ShortRunCache();
    longerRuns_ = RunCache();
  }
  dropLongVowels_ = drop;
  singles_ = &SingleUnitTables()[drop ? 1 : 0];
}

// A short run not in the short-run cache, or (`keptLonger`) marked there as
// kept by the cache of longer runs, since its conversion is too long.
void RunConverter::ConvertShortMiss(std::u16string_view run, const ShortRunCache::Key& key, bool keptLonger,
                                    OutputBuffer& out) {
  const std::uint64_t hash = keptLonger ? RunCache::Hash(run) : 0;
  if (keptLonger) {
    if (const auto cached = longerRuns_.Find(run, hash)) {
      out.Append(cached->data(), cached->size());
      return;
    }
  }
  ConvertUncached(run);
  out.Append(converted_.data(), converted_.size());
  if (++runsConverted_ <= kRunsBeforeCaching) return;
  shortRuns_.Store(key, converted_);
  if (converted_.size() > ShortRunCache::kMaxConvertedLength) longerRuns_.Store(run, RunCache::Hash(run), converted_);
}

// Runs longer than the short-run cache holds, and single units whose
// conversion is too long for their table.
void RunConverter::ConvertOther(std::u16string_view run, OutputBuffer& out) {
  if (run.size() == 1 || runsConverted_ < kRunsBeforeCaching || run.size() > RunCache::kMaxRunLength) {
    ++runsConverted_;
    ConvertUncached(run);
    out.Append(converted_.data(), converted_.size());
    return;
  }
  const std::uint64_t hash = RunCache::Hash(run);
  if (const auto cached = longerRuns_.Find(run, hash)) {
    out.Append(cached->data(), cached->size());
    return;
  }
  ConvertUncached(run);
  longerRuns_.Store(run, hash, converted_);
  out.Append(converted_.data(), converted_.size());
}

namespace {

// Whether every code unit of `text` is a katakana or a long-vowel mark (U+30A0..U+30FF).
bool AllKatakana(std::u16string_view text) {
  bool all = true;
  for (char16_t c : text) all &= static_cast<char16_t>(c - 0x30A0) < 0x60;
  return all;
}

// Whether `text` holds a katakana or a long-vowel mark (U+30A0..U+30FF): where
// it holds none, Juui and the dictionary leave it as it is.
bool HoldsKatakana(std::u16string_view text) {
  for (char16_t c : text)
    if (static_cast<char16_t>(c - 0x30A0) < 0x60) return true;
  return false;
}

}  // namespace

// Leaves the converted run in converted_.
void RunConverter::ConvertUncached(std::u16string_view run) {
  // Each stage writes into the buffer its input is not in, given room for
  // the most it may write: betsukana may double a text, a dictionary pass
  // multiply it by the dictionary's growth.
  const auto into = [&](const char16_t* input, std::size_t room) {  // not the buffer `input` is in
    std::vector<char16_t>& buffer = input == first_.data() ? second_ : first_;
    if (buffer.size() < room) buffer.resize(room);
    return buffer.data();
  };
  const std::size_t growth = matcher_.MaxGrowth();
  const char16_t* text = run.data();
  std::size_t length = run.size();
  char16_t* const plain = into(second_.data(), run.size());
  const PlainFold fold = FoldPlainRun(run, plain);
  if (fold != PlainFold::kNeither) {
    // Most runs of prose: no half-width mark, so Zenkanaka went unit by unit.
    text = plain;
  } else if (!AllKatakana(run)) {
    // Zenkanaka leaves katakana, and so runs of katakana alone, as they are.
    char16_t* const full = into(second_.data(), run.size());
    length = Zenkanaka(run, full);
    text = full;
  }
  if (fold == PlainFold::kZenkanakaOnly || (fold == PlainFold::kNeither && BetsukanaChanges({text, length}))) {
    char16_t* const folded = into(text, 2 * length);
    length = Betsukana({text, length}, dropLongVowels_, folded);
    text = folded;
  }
  char16_t* const converted = into(text, length * growth);
  length = matcher_.Apply({text, length}, converted);
  // Most runs are all kanji after the first dictionary pass.
  if (HoldsKatakana({converted, length})) {
    char16_t* const full = into(converted, length);
    length = Juui({converted, length}, full);
    char16_t* const again = into(full, length * growth);
    length = matcher_.Apply({full, length}, again);
    converted_ = {again, length};
    return;
  }
  converted_ = {converted, length};
}

}  // namespace yamikaze::fast
