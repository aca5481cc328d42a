// The dictionary pass in one left-to-right scan. At each position a table of
// kana pairs names the readings that can start there; overlapping occurrences
// form a cluster, and within a cluster they are taken in row order (the
// earlier row wins wherever it stands), leftmost first within a row, exactly
// as the row-by-row passes would take them. Kana that no reading took get
// their single-kana row. Clusters do not interact, so each is resolved alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yamikaze::fast {

class AtejiMatcher {
 public:
  // Appends `text` with the dictionary applied to `out`.
  void Apply(std::u16string_view text, std::u16string& out);

  // Writes `text` with the dictionary applied to `out`, which has room for
  // text.size() + GrowthBound(text) code units; returns how many it wrote.
  // `out` may overlap `text` where it starts GrowthBound(text) or more units
  // before it (or at it, when that is 0): no unit is overwritten before it
  // has been read.
  std::size_t Apply(std::u16string_view text, char16_t* out);

  // How many code units the dictionary may add to `text`, at most: never
  // more than kMostGrowthPerUnit for each of its units.
  static std::size_t GrowthBound(std::u16string_view text);
  static constexpr std::size_t kMostGrowthPerUnit = 3;  // デス, replaced by "death"

 private:
  struct Occurrence {
    std::size_t start;
    std::uint16_t row;
    std::uint16_t length;
  };

  static constexpr std::size_t kShortText = 32;

  static void SortByRowKeepingOrder(Occurrence* occurrences, std::size_t count);
  static char16_t* WriteNarrowCluster(const char16_t* text, Occurrence* cluster, std::size_t count,
                                      std::size_t clusterStart, std::size_t clusterEnd,
                                      char16_t* write);
  static std::size_t ApplyToShortText(std::u16string_view text, char16_t* out);
  void AddOccurrence(std::size_t start, std::uint16_t row, std::uint16_t length);
  void ResolveCluster(std::u16string_view text);
  void AppendReplacement(std::uint16_t row);
  void AppendSingles(std::u16string_view text, std::size_t from, std::size_t to);

  std::vector<Occurrence> cluster_;  // occurrences that overlap, in order of start
  std::vector<Occurrence> taken_;
  std::vector<bool> used_;  // positions of the cluster already replaced
  std::size_t clusterStart_ = 0;
  std::size_t clusterEnd_ = 0;
  std::size_t written_ = 0;    // positions before this are in `out`
  char16_t* write_ = nullptr;  // where Apply writes next
};

}  // namespace yamikaze::fast
