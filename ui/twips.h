// Window geometry is given in twips, 1/1440 inch: 15 twips are one pixel on a
// 96-dpi display. These convert it to pixels at the screen's logical dpi; Qt's
// high-dpi scaling takes it from there to device pixels.
#pragma once

#include <QRect>
#include <QSize>

int TwipsToPixels(int twips, qreal dpi);
int TwipsToPixels(int twips);  // at the primary screen's logical dpi
QSize TwipsToPixels(QSize twips);
QRect TwipsToPixels(QRect twips);  // left, top, width and height each rounded
