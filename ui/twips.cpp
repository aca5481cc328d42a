/*
 * Scales twips to pixels; without a given dpi, the primary screen is asked on every call.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr qreal kTwipsPerInch = 1440;
constexpr qreal kFallbackDpi = 96;  // before a screen exists

qreal LogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : kFallbackDpi;
}

}  // namespace

int TwipsToPixels(int twips, qreal dpi) { return qRound(twips * dpi / kTwipsPerInch); }

int TwipsToPixels(int twips) { return TwipsToPixels(twips, LogicalDpi()); }

QSize TwipsToPixels(QSize twips) {
  return {TwipsToPixels(twips.width()), TwipsToPixels(twips.height())};
}

QRect TwipsToPixels(QRect twips) {
  // Far edges are not rounded themselves: at 96 dpi, left 100 and width 100 give 7 + 7 = 14,
  // though 200 twips give 13.
  return {TwipsToPixels(twips.left()), TwipsToPixels(twips.top()), TwipsToPixels(twips.width()),
          TwipsToPixels(twips.height())};
}
