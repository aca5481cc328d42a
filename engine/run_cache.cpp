/*
 * Keeps each run and its conversion end to end in one string, with hashed pairs of slots pointing
 * into it. Find and Store both need the run's own Hash. A view from Find lasts only until the next
 * Store, which may clear that string.
 */
#include "run_cache.h"

#include <cstring>

namespace yamikaze::fast {

// Four code units at a time: multiply and fold, then a final mix.
std::uint64_t RunCache::Hash(std::u16string_view run) {
  std::uint64_t hash = 0x9E3779B97F4A7C15u ^ run.size();
  std::size_t at = 0;
  for (; at + 4 <= run.size(); at += 4) {
    std::uint64_t word;
    std::memcpy(&word, run.data() + at, sizeof word);
    hash = (hash ^ word) * 0xC2B2AE3D27D4EB4Fu;
    hash ^= hash >> 29;
  }
  if (at < run.size()) {
    // Zeroed so that the bytes past a tail of one to three units are fixed; the size in the seed
    // tells padding from real zero units.
    std::uint64_t word = 0;
    std::memcpy(&word, run.data() + at, (run.size() - at) * sizeof(char16_t));
    hash = (hash ^ word) * 0xC2B2AE3D27D4EB4Fu;
  }
  hash ^= hash >> 32;
  return hash * 0xFF51AFD7ED558CCDu;
}

std::optional<std::u16string_view> RunCache::Find(std::u16string_view run,
                                                  std::uint64_t hash) const {
  if (slots_.empty()) return std::nullopt;
  const Slot* pair = &slots_[PairOf(hash)];
  const Slot* slot = Holds(pair[0], run, hash)   ? &pair[0]
                     : Holds(pair[1], run, hash) ? &pair[1]
                                                 : nullptr;
  if (slot == nullptr) return std::nullopt;
  return std::u16string_view(stored_).substr(slot->offset + slot->runLength, slot->convertedLength);
}

void RunCache::Store(std::u16string_view run, std::uint64_t hash, std::u16string_view converted) {
  if (run.empty() || run.size() > kMaxRunLength || converted.size() > UINT16_MAX) return;
  // A run length of 0 marks a free slot, and both lengths must fit 16 bits. After a restart any
  // entry fits: at most 48 + 65535 of 262144 units.
  if (slots_.empty() || stored_.size() + run.size() + converted.size() > kStoredBudget) {
    stored_.clear();
    stored_.reserve(kStoredBudget);  // once: never grown by copying
    slots_.assign(2 * kPairs, Slot{});
  }
  Slot* pair = &slots_[PairOf(hash)];
  // The evicted slot's text stays in `stored_` until the next restart.
  pair[1] = pair[0];
  pair[0] =
      Slot{hash, static_cast<std::uint32_t>(stored_.size()), static_cast<std::uint16_t>(run.size()),
           static_cast<std::uint16_t>(converted.size())};
  stored_.append(run);
  stored_.append(converted);
}

}  // namespace yamikaze::fast
