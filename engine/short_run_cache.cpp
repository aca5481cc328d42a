#include "short_run_cache.h"

#include <cstring>

namespace yamikaze::fast {

ShortRunCache::Key ShortRunCache::KeyOf(std::u16string_view run) {
  char16_t units[kMaxRunLength] = {};
  for (std::size_t i = 0; i < run.size(); ++i) units[i] = run[i];
  Key key{{0, 0}, static_cast<std::uint32_t>(run.size())};
  std::memcpy(key.words, units, sizeof units);
  return key;
}

std::optional<std::u16string_view> ShortRunCache::Find(const Key& key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[SlotOf(key)];
  if (slot.length != key.length || slot.words[0] != key.words[0] || slot.words[1] != key.words[1])
    return std::nullopt;
  return std::u16string_view(slot.converted.data(), slot.convertedLength);
}

void ShortRunCache::Store(const Key& key, std::u16string_view converted) {
  if (converted.size() > kMaxConvertedLength) return;
  if (slots_.empty()) slots_.resize(std::size_t{1} << kSlotBits);
  Slot& slot = slots_[SlotOf(key)];
  slot.words[0] = key.words[0];
  slot.words[1] = key.words[1];
  slot.length = key.length;
  slot.convertedLength = static_cast<std::uint32_t>(converted.size());
  std::memcpy(slot.converted.data(), converted.data(), converted.size() * sizeof(char16_t));
}

}  // namespace yamikaze::fast
