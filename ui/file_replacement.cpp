#include "file_replacement.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// How many names a new file beside the target tries before giving up.
constexpr int kTemporaryNameTries = 16;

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

bool WriteAllAt(int fd, QByteArrayView bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        ::pwrite(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done),
                 static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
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
  return WriteAllAt(file.get(), bytes) && ::fsync(file.get()) == 0 && file.close();
}

// Writes a new file beside the target and renames it over the target. With
// `old`, the new file first takes the old one's owner, group and mode; a
// folder that takes no new file, or an owner that cannot be given, makes the
// rename not possible rather than failed.
RenameResult SaveByRename(const QByteArray& target, const struct stat* old, QByteArrayView bytes) {
  QByteArray name;
  Descriptor file = CreateBeside(target, name);
  if (!file.valid()) return old ? RenameResult::kNotPossible : RenameResult::kFailed;
  // The owner before the mode: a change of owner clears the set-user-ID bit.
  if (old && (::fchown(file.get(), old->st_uid, old->st_gid) != 0 ||
              ::fchmod(file.get(), old->st_mode & 07777) != 0)) {
    ::unlink(name.constData());
    return RenameResult::kNotPossible;
  }
  if (!WriteAndSync(file, bytes)) {
    ::unlink(name.constData());
    return RenameResult::kFailed;
  }
  if (::rename(name.constData(), target.constData()) != 0) {
    ::unlink(name.constData());
    return old ? RenameResult::kNotPossible : RenameResult::kFailed;
  }
  return RenameResult::kSaved;
}

// Reserves the new size, so that a full disk or a file-size limit fails here
// with the old text whole, then writes and cuts the file to its new length.
// A failed reservation may have lengthened the file: it gets its old length back.
bool SaveInPlace(const QByteArray& target, int createFlag, QByteArrayView bytes) {
  Descriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC | createFlag, 0666));
  if (!file.valid()) return false;
  struct stat before {};
  if (::fstat(file.get(), &before) != 0) return false;
  const off_t size = static_cast<off_t>(bytes.size());
  if (size > 0) {
    const int reserved = ::posix_fallocate(file.get(), 0, size);
    if (reserved != 0) {
      [[maybe_unused]] const int restored = ::ftruncate(file.get(), before.st_size);
      return false;
    }
  }
  return WriteAllAt(file.get(), bytes) && ::ftruncate(file.get(), size) == 0 &&
         ::fsync(file.get()) == 0 && file.close();
}

// The target's own name, every symbolic link on the way resolved.
QByteArray RealPath(const QByteArray& path) {
  char* real = ::realpath(path.constData(), nullptr);
  if (!real) return {};
  QByteArray result(real);
  std::free(real);
  return result;
}

bool ReplaceExistingFile(const QByteArray& name, const struct stat& old, QByteArrayView bytes) {
  if (!S_ISREG(old.st_mode) || ::access(name.constData(), W_OK) != 0) return false;
  const QByteArray target = RealPath(name);
  if (target.isEmpty()) return false;
  if (old.st_nlink == 1) {
    const RenameResult renamed = SaveByRename(target, &old, bytes);
    if (renamed != RenameResult::kNotPossible) return renamed == RenameResult::kSaved;
  }
  return SaveInPlace(target, 0, bytes);
}

bool IsSymbolicLink(const QByteArray& name) {
  struct stat link {};
  return ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
}

}  // namespace

bool WriteWholeFile(const QString& path, QByteArrayView bytes) {
  const QByteArray name = QFile::encodeName(path);
  struct stat old {};
  if (::stat(name.constData(), &old) == 0) return ReplaceExistingFile(name, old, bytes);
  // A loop of links, a path through a regular file, a folder we may not search.
  if (errno != ENOENT) return false;
  // A link to no file yet: its target is created, as the shell's > does.
  if (IsSymbolicLink(name)) return SaveInPlace(name, O_CREAT, bytes);
  return SaveByRename(name, nullptr, bytes) == RenameResult::kSaved;
}
