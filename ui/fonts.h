// The program's two faces, each followed by the metric-compatible IPA font
// that Debian ships (fonts-ipafont-gothic, fonts-ipafont-mincho).
#pragma once

#include <QFont>

QFont GothicFont(qreal points, bool bold = false);  // ＭＳ ゴシック
QFont MinchoFont(qreal points, bool bold = false);  // ＭＳ 明朝
