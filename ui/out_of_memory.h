// What the window says when an allocation fails in open, convert or save:
// the command stops there and both boxes keep what they held.
#pragma once

#include <QStringView>

constexpr QStringView kOutOfMemory = u"メモリーが足りないため、この操作を完了できませんでした。";
