// The cache of short kana runs, which are most runs of real text (particles,
// endings, short words). A run of two to eight code units is its own key, held
// in the slot as two machine words (the unused units zero: no kana is zero, so
// the key also tells the run's length), and its conversion is held in the
// slot too: a hit costs one hash, one read of a 64-byte line of two slots, two
// word compares and one fixed-size copy. Two-way: a run goes into the first
// slot of its line, moving what was there to the second and evicting the rest.
// A conversion too long for a slot is marked as kept elsewhere.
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
  static constexpr std::size_t kMaxConvertedLength = 7;

  struct Key {
    std::uint64_t words[2];
  };

  // The key of a run of 2 to kMaxRunLength code units. With `canReadAhead`,
  // kMaxRunLength code units are readable from `run`, which is faster.
  static Key KeyOf(const char16_t* run, std::size_t length, bool canReadAhead) {
    Key key{{0, 0}};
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
    std::uint64_t words[2] = {0, 0};  // zero: the slot is empty
    std::array<char16_t, kMaxConvertedLength> converted{};
    std::uint16_t convertedLength = 0;  // above kMaxConvertedLength: too long, kept by the caller

    bool Holds(const Key& key) const {
      return ((words[0] ^ key.words[0]) | (words[1] ^ key.words[1])) == 0;
    }
  };
  static_assert(sizeof(Slot) == 32);

  // The slot that holds `key`, or null.
  const Slot* Find(const Key& key) const {
    if (!lines_) return nullptr;
    const Slot* line = lines_[LineOf(key)].slots;
    return line[0].Holds(key) ? &line[0] : line[1].Holds(key) ? &line[1] : nullptr;
  }

  // Keeps `converted` for `key`, or if it is too long to be held, that it is kept elsewhere.
  void Store(const Key& key, std::u16string_view converted);

 private:
  static constexpr std::uint16_t kElsewhere = 0xFFFF;  // the length of a conversion kept elsewhere

  struct alignas(64) Line {
    Slot slots[2];
  };

  // Per run length, the bits of the two key words that hold the run.
  static constexpr auto kKeepUnits = [] {
    std::array<std::array<std::uint64_t, 2>, kMaxRunLength + 1> keep{};
    for (std::size_t length = 0; length <= kMaxRunLength; ++length)
      for (std::size_t unit = 0; unit < length; ++unit)
        keep[length][unit / 4] |= std::uint64_t{0xFFFF} << (16 * (unit % 4));
    return keep;
  }();

  static constexpr std::size_t kLineBits = 13;

  static std::size_t LineOf(const Key& key) {
    const std::uint64_t mixed =
        (key.words[0] * 0x9E3779B97F4A7C15u) ^ (key.words[1] * 0xC2B2AE3D27D4EB4Fu);
    return static_cast<std::size_t>((mixed * 0xFF51AFD7ED558CCDu) >> (64 - kLineBits));
  }

  std::unique_ptr<Line[]> lines_;  // allocated by the first Store
};

}  // namespace yamikaze::fast
