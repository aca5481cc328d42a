// The window's one use of the engine: the whole converted text for a text.
#pragma once

#include <QString>

QString ConvertText(const QString& text);
