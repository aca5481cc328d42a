// The cache of short kana runs, which are most runs of real text (particles,
// endings, short words). A run of up to eight code units is its own key, held
// in the slot as two machine words, and its conversion is held in the slot
// too, so a hit costs one hash, one slot read, two word compares and one
// fixed-size copy. Direct-mapped: a run takes the slot of its hash, evicting
// what was there.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace yamikaze::fast {

class ShortRunCache {
 public:
  static constexpr std::size_t kMaxRunLength = 8;
  static constexpr std::size_t kMaxConvertedLength = 16;

  struct Key {
    std::uint64_t words[2];
    std::uint64_t length;
  };

  // The key of a run of 2 to kMaxRunLength code units. With `canReadAhead`,
  // kMaxRunLength code units are readable from `run`, which is faster.
  static Key KeyOf(const char16_t* run, std::size_t length, bool canReadAhead) {
    Key key{{0, 0}, length};
    if (canReadAhead) {
      std::memcpy(key.words, run, sizeof key.words);
      key.words[0] &= kKeepUnits[length][0];
      key.words[1] &= kKeepUnits[length][1];
    } else {
      std::memcpy(key.words, run, length * sizeof(char16_t));
    }
    return key;
  }

  // The slot that `key` maps to: it holds the run's conversion if its key matches.
  struct Slot {
    std::uint64_t words[2] = {0, 0};
    std::uint64_t length = 0;  // of the run; 0: the slot is empty
    std::uint64_t convertedLength = 0;
    std::array<char16_t, kMaxConvertedLength> converted{};

    bool Holds(const Key& key) const {
      return ((words[0] ^ key.words[0]) | (words[1] ^ key.words[1]) | (length ^ key.length)) == 0;
    }
  };

  // Null until the first Store.
  const Slot* SlotFor(const Key& key) const { return slots_ ? &slots_[SlotOf(key)] : nullptr; }

  // Keeps `converted` for `key` (if it is short enough to be held).
  void Store(const Key& key, std::u16string_view converted);

 private:
  // Per run length, the bits of the two key words that hold the run.
  static constexpr auto kKeepUnits = [] {
    std::array<std::array<std::uint64_t, 2>, kMaxRunLength + 1> keep{};
    for (std::size_t length = 0; length <= kMaxRunLength; ++length)
      for (std::size_t unit = 0; unit < length; ++unit) keep[length][unit / 4] |= std::uint64_t{0xFFFF} << (16 * (unit % 4));
    return keep;
  }();

  static constexpr std::size_t kSlotBits = 13;

  static std::size_t SlotOf(const Key& key) {
    const std::uint64_t mixed =
        (key.words[0] * 0x9E3779B97F4A7C15u) ^ (key.words[1] * 0xC2B2AE3D27D4EB4Fu) ^ key.length;
    return static_cast<std::size_t>((mixed * 0xFF51AFD7ED558CCDu) >> (64 - kSlotBits));
  }

  std::unique_ptr<Slot[]> slots_;  // allocated by the first Store
};

}  // namespace yamikaze::fast
