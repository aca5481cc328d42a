#include "short_run_cache.h"

namespace yamikaze::fast {

void ShortRunCache::Store(const Key& key, std::u16string_view converted) {
  if (!lines_) lines_ = std::make_unique<Line[]>(std::size_t{1} << kLineBits);
  Slot* line = lines_[LineOf(key)].slots;
  line[1] = line[0];
  Slot& slot = line[0];
  slot.words[0] = key.words[0];
  slot.words[1] = key.words[1];
  if (converted.size() > kMaxConvertedLength) {
    slot.convertedLength = kElsewhere;
    return;
  }
  slot.convertedLength = static_cast<std::uint16_t>(converted.size());
  if (!converted.empty())
    std::memcpy(slot.converted.data(), converted.data(), converted.size() * sizeof(char16_t));
}

}  // namespace yamikaze::fast
