// Saving over a file so that it stays the file it was: the same file for its
// other hard links, with its owner, group and mode, and a symbolic link still
// a link to it. On any failure the old content stays as it was wherever the
// system lets it stay.
#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file's content with the bytes, or creates the file. Where it
// is safe, the new content is written to a new file beside the old one and
// renamed over it, so that a failure at any point leaves the old file whole.
// Where a rename would change the file (it has other hard links, its owner or
// group cannot be given to a new file, or the folder takes no new file), the
// file is written in place: its new size is reserved first, so that a full
// disk or a size limit fails before the old text is touched, then it is
// written and cut to its new length. Writes through a symbolic link to its
// target; fails for a loop of links, a directory, a named pipe or a device,
// and for a file this process may not write.
bool WriteWholeFile(const QString& path, QByteArrayView bytes);
