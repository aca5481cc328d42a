#include "fonts.h"

#include <QStringList>

namespace {

// Real family names only: Qt ignores a generic name such as "monospace" in a
// list of families, so the list must end with a font that is installed.
QFont JapaneseFont(const QStringList& families, qreal points, bool bold) {
  QFont font(families);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

}  // namespace

QFont GothicFont(qreal points, bool bold) {
  return JapaneseFont(
      {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")},
      points, bold);
}

QFont MinchoFont(qreal points, bool bold) {
  return JapaneseFont(
      {QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"), QStringLiteral("IPAMincho")},
      points, bold);
}
