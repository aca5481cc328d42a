// The caches of short kana runs, which are nearly all runs of real text
// (particles, endings, words): one for runs of two to eight code units, one
// for runs of nine to sixteen. A run is its own key, held in the slot as two
// or four machine words (the unused units zero: no kana is zero, so the key
// also tells the run's length), and its conversion is held in the slot too,
// 32 or 64 bytes in all: a hit costs one hash, one read of the slots of its
// set, a few word compares and one fixed-size copy. Two-way: a run goes into
// the first slot of its set, moving what was there to the second and evicting
// the rest. A conversion too long for a slot is marked as kept elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace yamikaze::fast {

template <std::size_t kWords, unsigned kSetBits>
class RunSlotCache {
 public:
  static constexpr std::size_t kMaxRunLength = 4 * kWords;
  static constexpr std::size_t kMaxConvertedLength = 4 * kWords - 1;

  struct Key {
    std::uint64_t words[kWords];
  };

  // The key of a run of 2 to kMaxRunLength code units. With `canReadAhead`,
  // kMaxRunLength code units are readable from `run`, which is faster.
  static Key KeyOf(const char16_t* run, std::size_t length, bool canReadAhead) {
    Key key{};
    if (canReadAhead) {
      std::memcpy(key.words, run, sizeof key.words);
      for (std::size_t w = 0; w < kWords; ++w) key.words[w] &= kKeepUnits[length][w];
    } else {
      std::memcpy(key.words, run, length * sizeof(char16_t));
    }
    return key;
  }

  // The slot that `key` maps to: it holds the run's conversion if its key matches.
  struct Slot {
    std::uint64_t words[kWords] = {};  // zero: the slot is empty
    std::array<char16_t, kMaxConvertedLength> converted{};
    std::uint16_t convertedLength = 0;  // above kMaxConvertedLength: too long, kept by the caller

    bool Holds(const Key& key) const {
      std::uint64_t differ = 0;
      for (std::size_t w = 0; w < kWords; ++w) differ |= words[w] ^ key.words[w];
      return differ == 0;
    }
  };
  static_assert(sizeof(Slot) == 16 * kWords);
  // The conversion and its length, copied as one block by a hit.
  static constexpr std::size_t kConvertedBytes = 8 * kWords;

  // The slot that holds `key`, or null.
  const Slot* Find(const Key& key) const {
    if (!sets_) return nullptr;
    const Slot* set = sets_[SetOf(key)].slots;
    return set[0].Holds(key) ? &set[0] : set[1].Holds(key) ? &set[1] : nullptr;
  }

  // Keeps `converted` for `key`, or if it is too long to be held, that it is kept elsewhere.
  void Store(const Key& key, std::u16string_view converted) {
    if (!sets_) sets_ = std::make_unique<Set[]>(std::size_t{1} << kSetBits);
    Slot* set = sets_[SetOf(key)].slots;
    set[1] = set[0];
    Slot& slot = set[0];
    std::memcpy(slot.words, key.words, sizeof slot.words);
    if (converted.size() > kMaxConvertedLength) {
      slot.convertedLength = kElsewhere;
      return;
    }
    slot.convertedLength = static_cast<std::uint16_t>(converted.size());
    if (!converted.empty())
      std::memcpy(slot.converted.data(), converted.data(), converted.size() * sizeof(char16_t));
  }

 private:
  static constexpr std::uint16_t kElsewhere = 0xFFFF;  // the length of a conversion kept elsewhere

  struct alignas(64) Set {
    Slot slots[2];
  };

  // Per run length, the bits of the key words that hold the run.
  static constexpr auto kKeepUnits = [] {
    std::array<std::array<std::uint64_t, kWords>, kMaxRunLength + 1> keep{};
    for (std::size_t length = 0; length <= kMaxRunLength; ++length)
      for (std::size_t unit = 0; unit < length; ++unit)
        keep[length][unit / 4] |= std::uint64_t{0xFFFF} << (16 * (unit % 4));
    return keep;
  }();

  static std::size_t SetOf(const Key& key) {
    constexpr std::uint64_t kMultipliers[] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu,
                                              0x165667B19E3779F9u, 0xD6E8FEB86659FD93u};
    std::uint64_t mixed = 0;
    for (std::size_t w = 0; w < kWords; ++w) mixed ^= key.words[w] * kMultipliers[w];
    return static_cast<std::size_t>((mixed * 0xFF51AFD7ED558CCDu) >> (64 - kSetBits));
  }

  std::unique_ptr<Set[]> sets_;  // allocated by the first Store
};

// Runs of 2 to 8 units, 16,384 slots of 32 bytes; runs of 9 to 16, 4,096 of 64.
using ShortRunCache = RunSlotCache<2, 13>;
using MiddleRunCache = RunSlotCache<4, 11>;

}  // namespace yamikaze::fast
