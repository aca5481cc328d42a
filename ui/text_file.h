// Text files as the program reads and writes them: no header, lines ended by
// CR LF. Each function reports success or failure and shows nothing; the
// window decides what to tell the user.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

#include "text_encoding.h"

// The whole file as a text box holds it, every line followed by CR LF, and
// how it was read (text_encoding.h). Nothing if the file cannot be read or is
// no regular file.
std::optional<FileReading> OpenTextFile(const QString& path);
// The same file read in the encoding the user chose instead.
std::optional<FileReading> OpenTextFileAs(const QString& path,
                                          yamikaze::codec::FileEncoding encoding);

// The same, the text alone; nothing for a file that is no text too.
std::optional<QString> ReadTextFile(const QString& path);

// A file's text as a text box holds it. A line ends at CR LF, at a CR alone,
// at an LF alone, or at the end of the text; an empty text stays empty.
QString BoxTextFromFileText(QStringView text);

// Whether the name is that of an existing file, the name taken exactly
// (no wildcards) and hidden files included; a directory is not a file.
bool IsExistingFile(const QString& path);
