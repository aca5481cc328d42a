#include "run_cache.h"

namespace yamikaze::fast {

std::uint64_t RunCache::Hash(std::u16string_view run) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over code units
  for (char16_t c : run) hash = (hash ^ c) * 0x100000001b3u;
  return hash;
}

std::optional<std::u16string_view> RunCache::Find(std::u16string_view run, std::uint64_t hash) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[hash % kSlots];
  if (!slot.used || slot.hash != hash || slot.runLength != run.size()) return std::nullopt;
  const std::u16string_view stored(stored_);
  if (stored.substr(slot.offset, slot.runLength) != run) return std::nullopt;
  return stored.substr(slot.offset + slot.runLength, slot.convertedLength);
}

void RunCache::Store(std::u16string_view run, std::uint64_t hash, std::u16string_view converted) {
  if (run.size() > kMaxRunLength || converted.size() > UINT16_MAX) return;
  if (slots_.empty() || stored_.size() + run.size() + converted.size() > kStoredBudget) {
    stored_.clear();
    slots_.assign(kSlots, Slot{});
  }
  Slot& slot = slots_[hash % kSlots];
  slot = Slot{hash, static_cast<std::uint32_t>(stored_.size()), static_cast<std::uint16_t>(run.size()),
              static_cast<std::uint16_t>(converted.size()), true};
  stored_.append(run);
  stored_.append(converted);
}

}  // namespace yamikaze::fast
