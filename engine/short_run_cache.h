// The cache of short kana runs, which are most runs of real text (particles,
// endings, short words). A run of up to eight code units is its own key, held
// in the slot as two machine words, and its conversion is held in the slot
// too, so a hit costs one hash, one slot read and two word compares.
// Direct-mapped: a run takes the slot of its hash, evicting what was there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace yamikaze::fast {

class ShortRunCache {
 public:
  static constexpr std::size_t kMaxRunLength = 8;
  static constexpr std::size_t kMaxConvertedLength = 12;

  struct Key {
    std::uint64_t words[2];
    std::uint32_t length;
  };

  // The key of a run of at most kMaxRunLength code units.
  static Key KeyOf(std::u16string_view run);

  // The converted text of the run with `key`, if it is in the cache.
  std::optional<std::u16string_view> Find(const Key& key) const;

  // Keeps `converted` for `key` (if it is short enough to be held).
  void Store(const Key& key, std::u16string_view converted);

 private:
  struct Slot {
    std::uint64_t words[2] = {0, 0};
    std::uint32_t length = 0;  // of the run; 0: the slot is empty
    std::uint32_t convertedLength = 0;
    std::array<char16_t, kMaxConvertedLength> converted{};
  };

  static constexpr std::size_t kSlotBits = 13;

  static std::size_t SlotOf(const Key& key) {
    const std::uint64_t mixed =
        (key.words[0] * 0x9E3779B97F4A7C15u) ^ (key.words[1] * 0xC2B2AE3D27D4EB4Fu) ^ key.length;
    return static_cast<std::size_t>((mixed * 0xFF51AFD7ED558CCDu) >> (64 - kSlotBits));
  }

  std::vector<Slot> slots_;  // allocated by the first Store
};

}  // namespace yamikaze::fast
