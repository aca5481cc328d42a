// The window's use of the engine: the whole converted text for a text.
#pragma once

#include <QString>

class Progress;

QString ConvertText(const QString& text);

// The same text as ConvertText gives, converted piece by piece so that the
// work can report its progress and stop when the user cancels (the result is
// then incomplete and not to be used). `pieceLength` is in code units.
QString ConvertTextInPieces(const QString& text, Progress& progress,
                            qsizetype pieceLength = qsizetype{1} << 20);
