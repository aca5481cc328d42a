#include "conversion.h"

#include <string>
#include <string_view>

#include <yamikaze/engine.h>

#include "long_work.h"

namespace {

// QString and the engine both hold UTF-16 code units.
std::u16string_view EngineView(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString FromEngine(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ConvertText(const QString& text) { return FromEngine(yamikaze::Convert(EngineView(text))); }

// The streaming converter holds back a kana run until a later piece shows
// where it ends, so the pieces give exactly what one call gives.
QString ConvertTextInPieces(const QString& text, Progress& progress, qsizetype pieceLength) {
  yamikaze::StreamingConverter converter;
  std::u16string converted;
  converted.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype done = 0; done < text.size(); done += pieceLength) {
    if (progress.cancelled()) return {};
    converter.Feed(
        EngineView(QStringView(text).sliced(done, qMin(pieceLength, text.size() - done))),
        converted);
    progress.report(static_cast<double>(done) / text.size());
  }
  converter.Finish(converted);
  return FromEngine(converted);
}
