// Saving over a file so that it stays the file it was: the same file for its
// other hard links, with its owner, group and mode, and a symbolic link still
// a link to it. On any failure the old content stays as it was wherever the
// system lets it stay, and where it cannot (a file written in place), a copy
// of it is kept.
#pragma once

#include <QByteArrayView>
#include <QString>

// How a save ended, and why it failed.
struct FileWrite {
  enum class Failure {
    kNone,            // saved
    kSystem,          // the system refused a step: `error` says why
    kNotRegularFile,  // the name is a named pipe, a device or a socket
    kNoCopy,          // no copy of the old content could be kept (`error`), so nothing was written
  };
  Failure failure = Failure::kNone;
  int error = 0;  // the system's error number, for kSystem and kNoCopy
  // The copy of the file's old content, kept because the file itself may be
  // half written; empty when the file is whole (old or new).
  QString keptCopy;

  bool saved() const { return failure == Failure::kNone; }
};

// Replaces the file's content with the bytes, or creates the file. Where it
// is safe, the new content is written to a new file beside the old one,
// renamed over it and the folder synced, so that a failure or a crash at any
// point leaves the old file whole or the new one. Where a rename would change
// the file (it has other hard links, its owner or group cannot be given to a
// new file, the folder takes no new file, the rename is refused), the file is
// written in place: a copy of its old content is made first and synced
// ("name~" beside it, or "name.~N~" if that is taken; in the user's cache
// folder when its own folder takes no new file), its new size is reserved, so that a full disk or
// a size limit fails before the old text is touched, then it is written, cut
// to its new length and synced, and only then the copy is removed. A file this
// process may write but not read is written in place without a copy. Writes
// through a symbolic link to its target; fails for a loop of links, a
// directory, a named pipe or a device, and for a file this process may not write.
FileWrite WriteWholeFile(const QString& path, QByteArrayView bytes);
