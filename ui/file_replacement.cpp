#include "file_replacement.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// How many names a new file beside the target tries before giving up.
constexpr int kTemporaryNameTries = 16;

// How many bytes a copy or a run of zeros moves at a time where the system
// cannot move them itself.
constexpr size_t kPieceBytes = size_t{1} << 16;

// The folder under the user's cache folder that holds the copy of a file
// whose own folder takes no new file.
constexpr QStringView kCacheFolderName = u"yamikaze";

// What became of an attempt to save by rename.
enum class RenameResult { kSaved, kFailed, kNotPossible };

// A file descriptor closed when it goes out of scope, unless taken.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and tells whether the close succeeded: on some file systems a
  // failed write shows only here.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

FileWrite Failed(int error) { return {FileWrite::Failure::kSystem, error, {}}; }

bool WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t written = ::pwrite(fd, data + done, size - done, offset + off_t(done));
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    done += size_t(written);
  }
  return true;
}

// Writes at the descriptor's own position, as a new file is filled.
bool WriteAll(int fd, QByteArrayView bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.first(slash);
}

QByteArray NameOf(const QByteArray& path) { return path.sliced(path.lastIndexOf('/') + 1); }

// Syncs the folder's entries, so that a power cut cannot bring back a name
// as it was. A file system that cannot sync a folder says EINVAL: nothing
// more can be done there.
bool SyncFolder(const QByteArray& folder) {
  Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return false;
  return ::fsync(fd.get()) == 0 || errno == EINVAL;
}

// A new, empty file beside the target, with a hidden name of its own; the
// mode is that of a new file (0666 less the umask). Sets `name`.
Descriptor CreateBeside(const QByteArray& target, QByteArray& name) {
  const QByteArray prefix = FolderOf(target) + '/' + '.' + NameOf(target) + '.';
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return Descriptor(fd);
  }
  return Descriptor(-1);
}

bool WriteAndSync(Descriptor& file, QByteArrayView bytes) {
  return WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close();
}

struct RenameAttempt {
  RenameResult result;
  int error = 0;
};

// Writes a new file beside the target, renames it over the target and syncs
// the folder. With `old`, the new file first takes the old one's owner, group
// and mode; a folder that takes no new file, an owner that cannot be given or
// a refused rename make the rename not possible rather than failed.
RenameAttempt SaveByRename(const QByteArray& target, const struct stat* old, QByteArrayView bytes) {
  const RenameResult refused = old ? RenameResult::kNotPossible : RenameResult::kFailed;
  QByteArray name;
  Descriptor file = CreateBeside(target, name);
  if (!file.valid()) return {refused, errno};
  // The owner before the mode: a change of owner clears the set-user-ID bit.
  if (old && (::fchown(file.get(), old->st_uid, old->st_gid) != 0 ||
              ::fchmod(file.get(), old->st_mode & 07777) != 0)) {
    ::unlink(name.constData());
    return {RenameResult::kNotPossible};
  }
  if (!WriteAndSync(file, bytes)) {
    const int error = errno;
    ::unlink(name.constData());
    return {RenameResult::kFailed, error};
  }
  if (::rename(name.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(name.constData());
    return {refused, error};
  }
  if (!SyncFolder(FolderOf(target))) return {RenameResult::kFailed, errno};
  return {RenameResult::kSaved};
}

// The user's cache folder for copies, made if need be; empty if there is none.
QByteArray CacheFolder() {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return {};
  const QString folder = cache + u'/' + kCacheFolderName.toString();
  if (!QDir().mkpath(folder)) return {};
  return QFile::encodeName(folder);
}

// A new, empty file in the folder for the copy of the file named `name`:
// "name~", or "name.~N~" where that is taken, readable by its owner alone.
// Sets `copyName`.
Descriptor CreateCopyFile(const QByteArray& folder, const QByteArray& name, QByteArray& copyName) {
  for (int i = 0; i <= kTemporaryNameTries; ++i) {
    copyName =
        folder + '/' + name + (i == 0 ? QByteArray("~") : ".~" + QByteArray::number(i) + '~');
    const int fd = ::open(copyName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return Descriptor(fd);
  }
  return Descriptor(-1);
}

// Copies `size` bytes from the start of `from` to the start of `to`: by the
// system where it can (a file system may then share the blocks), else by
// reading and writing.
bool CopyContent(int from, int to, off_t size) {
  loff_t in = 0, out = 0;
  while (in < size) {
    const ssize_t copied = ::copy_file_range(from, &in, to, &out, size_t(size - in), 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      break;
    if (copied == 0) errno = EIO;  // the file got shorter under us
    if (copied <= 0) return false;
  }
  if (::lseek(to, out, SEEK_SET) < 0) return false;
  QByteArray piece(qsizetype(kPieceBytes), Qt::Uninitialized);
  while (in < size) {
    const ssize_t read = ::pread(from, piece.data(), kPieceBytes, in);
    if (read < 0 && errno == EINTR) continue;
    if (read == 0) errno = EIO;
    if (read <= 0 || !WriteAll(to, QByteArrayView(piece.constData(), read))) return false;
    in += read;
  }
  return true;
}

// The copy of a file's old content, removed when the save no longer needs it.
class OldContentCopy {
 public:
  // Copies the file, as `old` describes it, into its own folder or else into
  // the user's cache folder, synced there with the folder's entries, before
  // the file is touched. Sets `error` and returns false when no copy can be
  // kept; a file this process may not read is no failure, but has no copy.
  bool make(const QByteArray& target, const struct stat& old, int& error);
  // The copy's name, empty if there is none.
  QString name() const { return QFile::decodeName(name_); }
  void remove() {
    if (!name_.isEmpty()) ::unlink(name_.constData());
    name_.clear();
  }

 private:
  bool copyInto(const QByteArray& folder, int from, const QByteArray& target,
                const struct stat& old);

  QByteArray name_;
};

bool OldContentCopy::make(const QByteArray& target, const struct stat& old, int& error) {
  Descriptor from(::open(target.constData(), O_RDONLY | O_CLOEXEC));
  if (!from.valid()) {
    error = errno;
    return error == EACCES;
  }
  if (copyInto(FolderOf(target), from.get(), target, old)) return true;
  error = errno;
  const QByteArray cache = CacheFolder();
  if (cache.isEmpty()) return false;
  if (copyInto(cache, from.get(), target, old)) return true;
  error = errno;
  return false;
}

bool OldContentCopy::copyInto(const QByteArray& folder, int from, const QByteArray& target,
                              const struct stat& old) {
  QByteArray name;
  Descriptor copy = CreateCopyFile(folder, NameOf(target), name);
  if (!copy.valid()) return false;
  // The file's owner may read the copy too; where it cannot be given, the
  // copy stays this user's own.
  [[maybe_unused]] const int owned = ::fchown(copy.get(), old.st_uid, old.st_gid);
  if (!CopyContent(from, copy.get(), old.st_size) || ::fsync(copy.get()) != 0 || !copy.close() ||
      !SyncFolder(folder)) {
    const int error = errno;
    ::unlink(name.constData());
    errno = error;
    return false;
  }
  name_ = name;
  return true;
}

// Writes zeros from `from` up to `to`.
bool WriteZeros(int fd, off_t from, off_t to) {
  static const char zeros[kPieceBytes] = {};
  while (from < to) {
    const size_t piece = size_t(std::min<off_t>(to - from, off_t(kPieceBytes)));
    if (!WriteAllAt(fd, zeros, piece, from)) return false;
    from += off_t(piece);
  }
  return true;
}

// Reserves room for `size` bytes in a file of `oldSize` bytes. posix_fallocate
// emulates where the file system has no fallocate (NFSv3, many FUSE ones) by
// reading every block, which fails on a write-only descriptor; so there the
// file's new end is written with zeros, its old blocks being there already.
bool Reserve(int fd, off_t oldSize, off_t size) {
  if (size == 0 || ::fallocate(fd, 0, 0, size) == 0) return true;
  if (errno != EOPNOTSUPP) return false;
  return WriteZeros(fd, oldSize, size);
}

// Keeps a copy of the old content, reserves the new size, so that a full disk
// or a file-size limit fails here with the old text whole, then writes, cuts
// the file to its new length and syncs it; the copy is removed only then. A
// failed reservation may have lengthened the file: it gets its old length back.
FileWrite SaveInPlace(const QByteArray& target, int createFlag, QByteArrayView bytes) {
  Descriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC | createFlag, 0666));
  if (!file.valid()) return Failed(errno);
  struct stat before {};
  if (::fstat(file.get(), &before) != 0) return Failed(errno);
  OldContentCopy copy;
  int error = 0;
  if (before.st_size > 0 && !copy.make(target, before, error))
    return {FileWrite::Failure::kNoCopy, error, {}};
  const off_t size = static_cast<off_t>(bytes.size());
  if (!Reserve(file.get(), before.st_size, size)) {
    error = errno;
    [[maybe_unused]] const int restored = ::ftruncate(file.get(), before.st_size);
    copy.remove();
    return Failed(error);
  }
  if (!WriteAllAt(file.get(), bytes.data(), size_t(bytes.size()), 0) ||
      ::ftruncate(file.get(), size) != 0 || ::fsync(file.get()) != 0 || !file.close()) {
    error = errno;
    return {FileWrite::Failure::kSystem, error, copy.name()};
  }
  copy.remove();
  return {};
}

// The target's own name, every symbolic link on the way resolved.
QByteArray RealPath(const QByteArray& path) {
  char* real = ::realpath(path.constData(), nullptr);
  if (!real) return {};
  QByteArray result(real);
  std::free(real);
  return result;
}

FileWrite ReplaceExistingFile(const QByteArray& name, const struct stat& old,
                              QByteArrayView bytes) {
  if (S_ISDIR(old.st_mode)) return Failed(EISDIR);
  if (!S_ISREG(old.st_mode)) return {FileWrite::Failure::kNotRegularFile, 0, {}};
  if (::access(name.constData(), W_OK) != 0) return Failed(errno);
  const QByteArray target = RealPath(name);
  if (target.isEmpty()) return Failed(errno);
  if (old.st_nlink == 1) {
    const RenameAttempt renamed = SaveByRename(target, &old, bytes);
    if (renamed.result == RenameResult::kSaved) return {};
    if (renamed.result == RenameResult::kFailed) return Failed(renamed.error);
  }
  return SaveInPlace(target, 0, bytes);
}

bool IsSymbolicLink(const QByteArray& name) {
  struct stat link {};
  return ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
}

}  // namespace

FileWrite WriteWholeFile(const QString& path, QByteArrayView bytes) {
  const QByteArray name = QFile::encodeName(path);
  struct stat old {};
  if (::stat(name.constData(), &old) == 0) return ReplaceExistingFile(name, old, bytes);
  // A loop of links, a path through a regular file, a folder we may not search.
  if (errno != ENOENT) return Failed(errno);
  // A link to no file yet: its target is created, as the shell's > does.
  if (IsSymbolicLink(name)) return SaveInPlace(name, O_CREAT, bytes);
  const RenameAttempt renamed = SaveByRename(name, nullptr, bytes);
  return renamed.result == RenameResult::kSaved ? FileWrite{} : Failed(renamed.error);
}
