#include "conversion.h"

#include <string>
#include <string_view>

#include <yamikaze/engine.h>

QString ConvertText(const QString& text) {
  // QString and the engine both hold UTF-16 code units.
  const std::u16string converted = yamikaze::Convert(std::u16string_view(
      reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
  return QString::fromUtf16(converted.data(), static_cast<qsizetype>(converted.size()));
}
