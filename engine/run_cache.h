// A bounded cache of converted kana runs. Real texts repeat their runs (the
// particles and endings of prose, the same words), so most runs are found here
// instead of being converted again. Two-way: a run goes into the first slot of
// its pair, moving what was there to the second and evicting the rest; when
// the stored text outgrows its budget the whole cache starts afresh, so memory
// stays bounded whatever the input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yamikaze::fast {

class RunCache {
 public:
  static constexpr std::size_t kMaxRunLength = 48;  // longer runs are rare and not kept

  static std::uint64_t Hash(std::u16string_view run);

  // The converted text of `run`, if it is in the cache.
  std::optional<std::u16string_view> Find(std::u16string_view run, std::uint64_t hash) const;

  void Store(std::u16string_view run, std::uint64_t hash, std::u16string_view converted);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t offset = 0;     // run, then its conversion, in `stored_`
    std::uint16_t runLength = 0;  // 0: the slot is empty
    std::uint16_t convertedLength = 0;
  };

  static constexpr std::size_t kPairs = 8192;
  static constexpr std::size_t kStoredBudget = 256 * 1024;  // code units

  static std::size_t PairOf(std::uint64_t hash) { return 2 * static_cast<std::size_t>(hash >> 51); }
  static_assert(kPairs == std::size_t{1} << 13);

  bool Holds(const Slot& slot, std::u16string_view run, std::uint64_t hash) const {
    return slot.hash == hash && slot.runLength == run.size() &&
           std::u16string_view(stored_).substr(slot.offset, slot.runLength) == run;
  }

  std::vector<Slot> slots_;  // allocated by the first Store
  std::u16string stored_;
};

}  // namespace yamikaze::fast
