#include "short_run_cache.h"

namespace yamikaze::fast {

void ShortRunCache::Store(const Key& key, std::u16string_view converted) {
  if (converted.size() > kMaxConvertedLength) return;
  if (!slots_) slots_ = std::make_unique<Slot[]>(std::size_t{1} << kSlotBits);
  Slot& slot = slots_[SlotOf(key)];
  slot.words[0] = key.words[0];
  slot.words[1] = key.words[1];
  slot.length = key.length;
  slot.convertedLength = converted.size();
  std::memcpy(slot.converted.data(), converted.data(), converted.size() * sizeof(char16_t));
}

}  // namespace yamikaze::fast
