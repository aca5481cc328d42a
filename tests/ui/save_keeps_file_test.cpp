// Save as over an existing file keeps it the file it was: its other hard
// links see the new text, its owner, group and mode stay, a folder that takes
// no new file still lets it be saved (the old text's copy in the cache folder
// meanwhile), and a loop of links or a full disk fails with the old text whole
// and says why. Run as root, as CI runs: every case here holds for
// root, and those that need root's powers skip without them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "file_bytes.h"
#include "file_commands.h"
#include "file_facts.h"
#include "form1.h"
#include "save_in_child.h"
#include "scripted_prompts.h"
#include "syscall_faults.h"

namespace {

const QString kSaveDialog = QStringLiteral("save dialog");
const QString kWriteError = QStringLiteral("message: ファイルの書き込みエラーです。");
const QString kOverwriteQuestion = QStringLiteral("question: 既存のファイルに上書きしますか？");
const QString kDiskFull = QStringLiteral("detail: ディスクの空き容量が足りません。");
const QString kSizeLimit = QStringLiteral("detail: ファイルの大きさの上限を超えます。");

// A user and group that own nothing else on the machine.
constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 12345;

using yamikaze::testing::Entries;
using yamikaze::testing::InstallSyscallFaults;
using yamikaze::testing::kNotPrepared;
using yamikaze::testing::kShownAsExpected;
using yamikaze::testing::LimitFileSize;
using yamikaze::testing::Link;
using yamikaze::testing::QueueSave;
using yamikaze::testing::ReadBytes;
using yamikaze::testing::SaveInChild;
using yamikaze::testing::StatOf;
using yamikaze::testing::TriggerSave;
using yamikaze::testing::WriteBytes;

// Sets or clears the immutable flag (chattr +i) of a folder, or of a file:
// then nobody, root included, may create, remove or rename a name in the
// folder, while its files can still be written; or write the file.
bool SetImmutable(const QString& folder, bool immutable) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

class SaveKeepsFileTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void hardLinkSeesNewText_data();
  void hardLinkSeesNewText();
  void ownerGroupAndModeStay_data();
  void ownerGroupAndModeStay();
  void groupTheUserCannotGiveIsKept();
  void folderThatTakesNoNewFile_data();
  void folderThatTakesNoNewFile();
  void folderThatTakesNoNewFileKeepsTheCopyInTheCache();
  void linkLoopGivesWriteError();
  void linkToNoFileCreatesItsTarget();
  void fullDiskKeepsOldText_data();
  void fullDiskKeepsOldText();
  void fileSizeLimitInPlaceKeepsOldText();
  void refusedSaveSaysWhy_data();
  void refusedSaveSaysWhy();
  void noRoomForTheCopyBesideIt_data();
  void noRoomForTheCopyBesideIt();

 private:
  QString path(const QString& name) const { return dir_->filePath(name); }
  void saveTo(const QString& path, const QString& text);
  bool lockedFolderWithFile();
  QString smallDiskWithFile(const QByteArray& old);

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Form1> form_;
  ScriptedPrompts prompts_;
  QString immutableFolder_;  // a folder or a file, cleared again in cleanup
  QString mountPoint_;       // unmounted again in cleanup
};

void SaveKeepsFileTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // A copy that cannot stay beside its file goes here, not into the user's own.
  qputenv("XDG_CACHE_HOME", QFile::encodeName(path("cache")));
  form_ = std::make_unique<Form1>();
  prompts_ = ScriptedPrompts();
  form_->findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts_);
}

void SaveKeepsFileTest::cleanup() {
  if (!immutableFolder_.isEmpty()) SetImmutable(immutableFolder_, false);
  if (!mountPoint_.isEmpty()) ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
  immutableFolder_.clear();
  mountPoint_.clear();
  form_.reset();
  dir_.reset();
}

void SaveKeepsFileTest::saveTo(const QString& path, const QString& text) {
  QueueSave(*form_, prompts_, path, text);
  TriggerSave(*form_);
}

// The file is written in place; a new text shorter than the old must cut it.
void SaveKeepsFileTest::hardLinkSeesNewText_data() {
  QTest::addColumn<QByteArray>("old");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("saved");

  QTest::newRow("longer text") << QByteArray("OLD\n") << QStringLiteral("夜露死苦 and more")
                               << QByteArray("\x96\xE9\x98\x49\x8E\x80\x8B\xEA and more\r\n");
  QTest::newRow("shorter text is cut to its length")
      << QByteArray("a long old text of many lines\n\n\n") << QStringLiteral("ab")
      << QByteArray("ab\r\n");
  QTest::newRow("empty output box") << QByteArray("OLD\n") << QString() << QByteArray("\r\n");
}

void SaveKeepsFileTest::hardLinkSeesNewText() {
  QFETCH(QByteArray, old);
  QFETCH(QString, text);
  QFETCH(QByteArray, saved);
  WriteBytes(path("a.txt"), old);
  QVERIFY(Link(path("a.txt"), path("b.txt")));
  const ino_t inode = StatOf(path("a.txt")).st_ino;

  saveTo(path("a.txt"), text);

  QCOMPARE(prompts_.shown, (QStringList{kSaveDialog, kOverwriteQuestion}));
  QCOMPARE(ReadBytes(path("a.txt")), saved);
  QCOMPARE(ReadBytes(path("b.txt")), saved);
  QCOMPARE(StatOf(path("a.txt")).st_ino, inode);
  QCOMPARE(StatOf(path("b.txt")).st_nlink, nlink_t{2});
  QCOMPARE(Entries(dir_->path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

// Alone, the file is renamed over (root can give the new file any owner);
// hard-linked, it is written in place. Either way it keeps what it had.
void SaveKeepsFileTest::ownerGroupAndModeStay_data() {
  QTest::addColumn<uint>("user");
  QTest::addColumn<uint>("group");
  QTest::addColumn<uint>("mode");
  QTest::addColumn<bool>("linked");

  for (const bool linked : {false, true}) {
    const char* how = linked ? "hard-linked" : "alone";
    QTest::addRow("%s: another user's file", how)
        << uint(kOtherUser) << uint(kOtherGroup) << 0644u << linked;
    QTest::addRow("%s: mode 0444", how) << 0u << 0u << 0444u << linked;
    QTest::addRow("%s: another group, mode 0640", how)
        << 0u << uint(kOtherGroup) << 0640u << linked;
    QTest::addRow("%s: another user's, mode 0400", how)
        << uint(kOtherUser) << uint(kOtherGroup) << 0400u << linked;
  }
}

void SaveKeepsFileTest::ownerGroupAndModeStay() {
  QFETCH(uint, user);
  QFETCH(uint, group);
  QFETCH(uint, mode);
  QFETCH(bool, linked);
  if (::geteuid() != 0) QSKIP("giving a file to another user needs root");
  const QByteArray name = QFile::encodeName(path("owned.txt"));
  WriteBytes(path("owned.txt"), "OLD\n");
  QCOMPARE(::chown(name.constData(), user, group), 0);
  QCOMPARE(::chmod(name.constData(), mode), 0);
  if (linked) QVERIFY(Link(path("owned.txt"), path("other.txt")));

  saveTo(path("owned.txt"), QStringLiteral("new"));

  QCOMPARE(prompts_.shown, (QStringList{kSaveDialog, kOverwriteQuestion}));
  QCOMPARE(ReadBytes(path("owned.txt")), QByteArray("new\r\n"));
  const struct stat after = StatOf(path("owned.txt"));
  QCOMPARE(uint(after.st_uid), user);
  QCOMPARE(uint(after.st_gid), group);
  QCOMPARE(uint(after.st_mode & 07777), mode);
  QCOMPARE(after.st_nlink, nlink_t(linked ? 2 : 1));
}

// A user who may write the file but cannot give a new file its group (root's
// here): a rename would give the file the user's own group, so it is
// written in place. The user is another, in a child process.
void SaveKeepsFileTest::groupTheUserCannotGiveIsKept() {
  if (::geteuid() != 0) QSKIP("becoming another user needs root");
  QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0777), 0);
  const QByteArray name = QFile::encodeName(path("shared.txt"));
  WriteBytes(path("shared.txt"), "OLD\n");
  QCOMPARE(::chown(name.constData(), kOtherUser, 0), 0);
  QCOMPARE(::chmod(name.constData(), 0664), 0);
  const ino_t inode = StatOf(path("shared.txt")).st_ino;

  const int status = SaveInChild(*form_, prompts_, path("shared.txt"), QStringLiteral("new"),
                                 {kSaveDialog, kOverwriteQuestion}, [] {
                                   return ::setgroups(0, nullptr) == 0 &&
                                          ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0;
                                 });

  QVERIFY(status >= 0);
  QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) != kNotPrepared,
           "could not become the other user");
  QVERIFY2(WEXITSTATUS(status) == kShownAsExpected, "the save failed or asked something else");
  QCOMPARE(ReadBytes(path("shared.txt")), QByteArray("new\r\n"));
  const struct stat after = StatOf(path("shared.txt"));
  QCOMPARE(after.st_ino, inode);
  QCOMPARE(after.st_uid, kOtherUser);
  QCOMPARE(after.st_gid, gid_t{0});
  QCOMPARE(after.st_mode & 07777, mode_t{0664});
  QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("shared.txt")});
}

// locked/a.txt, "OLD\n", in a folder that takes no new file; false where
// the file system or this process cannot lock a folder.
bool SaveKeepsFileTest::lockedFolderWithFile() {
  if (!QDir(dir_->path()).mkdir(QStringLiteral("locked"))) return false;
  WriteBytes(path("locked/a.txt"), "OLD\n");
  if (!SetImmutable(path("locked"), true)) return false;
  immutableFolder_ = path("locked");
  return !QFile(path("locked/probe")).open(QIODevice::WriteOnly);
}

// The copy of the old text is kept in the user's cache folder meanwhile.
// Where the file system has no fallocate too, the longer text's room is
// reserved by writing, in a child process whose fallocate fails as NFSv3's does.
void SaveKeepsFileTest::folderThatTakesNoNewFile_data() {
  QTest::addColumn<bool>("noFallocate");
  QTest::newRow("fallocate there") << false;
  QTest::newRow("no fallocate") << true;
}

void SaveKeepsFileTest::folderThatTakesNoNewFile() {
  QFETCH(bool, noFallocate);
  if (!lockedFolderWithFile())
    QSKIP(
        "this file system has no immutable folders (chattr +i), or this process may not set them");

  if (noFallocate) {
    const int status = SaveInChild(*form_, prompts_, path("locked/a.txt"), QStringLiteral("new"),
                                   {kSaveDialog, kOverwriteQuestion}, [] {
                                     return InstallSyscallFaults({{{__NR_fallocate}, EOPNOTSUPP}});
                                   });
    QVERIFY(status >= 0);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) != kNotPrepared, "no seccomp here");
    QVERIFY2(WEXITSTATUS(status) == kShownAsExpected, "the save failed or said something else");
  } else {
    saveTo(path("locked/a.txt"), QStringLiteral("new"));
    QCOMPARE(prompts_.shown, (QStringList{kSaveDialog, kOverwriteQuestion}));
  }

  QCOMPARE(ReadBytes(path("locked/a.txt")), QByteArray("new\r\n"));
  QCOMPARE(Entries(path("locked")), QStringList{QStringLiteral("a.txt")});
  QCOMPARE(Entries(path("cache/yamikaze")), QStringList());
}

// Writing fails once the file is touched: the message names the copy.
void SaveKeepsFileTest::folderThatTakesNoNewFileKeepsTheCopyInTheCache() {
  if (!lockedFolderWithFile())
    QSKIP(
        "this file system has no immutable folders (chattr +i), or this process may not set them");
  const QString copy = path("cache/yamikaze/a.txt~");
  const QStringList shown{kSaveDialog, kOverwriteQuestion, kWriteError,
                          QStringLiteral("detail: ディスクの読み書きに失敗しました。\n"
                                         "元の内容は次のファイルに残してあります：\n") +
                              copy};

  const int status =
      SaveInChild(*form_, prompts_, path("locked/a.txt"), QStringLiteral("new"), shown, [] {
        return InstallSyscallFaults({{{__NR_ftruncate}, EIO}});
      });

  QVERIFY(status >= 0);
  QVERIFY2(WIFEXITED(status), "the saving process was killed");
  QVERIFY2(WEXITSTATUS(status) != kNotPrepared, "no seccomp here");
  QVERIFY2(WEXITSTATUS(status) == kShownAsExpected,
           "the message did not name the copy in the cache");
  QCOMPARE(ReadBytes(copy), QByteArray("OLD\n"));
  QCOMPARE(Entries(path("locked")), QStringList{QStringLiteral("a.txt")});
}

// The shell says "Too many levels of symbolic links"; a rename would have put
// a regular file in the place of the first link.
void SaveKeepsFileTest::linkLoopGivesWriteError() {
  QVERIFY(QFile::link(path("l2"), path("l1")));
  QVERIFY(QFile::link(path("l1"), path("l2")));

  saveTo(path("l1"), QStringLiteral("new"));

  QCOMPARE(
      prompts_.shown.sliced(prompts_.shown.size() - 2),
      (QStringList{kWriteError, QStringLiteral("detail: シンボリックリンクが循環しています。")}));
  QVERIFY(S_ISLNK(StatOf(path("l1")).st_mode));
  QVERIFY(S_ISLNK(StatOf(path("l2")).st_mode));
  QCOMPARE(Entries(dir_->path()), (QStringList{QStringLiteral("l1"), QStringLiteral("l2")}));
}

void SaveKeepsFileTest::linkToNoFileCreatesItsTarget() {
  QVERIFY(QFile::link(path("target.txt"), path("link.txt")));

  saveTo(path("link.txt"), QStringLiteral("new"));

  QVERIFY(!prompts_.shown.contains(kWriteError));
  QVERIFY(S_ISLNK(StatOf(path("link.txt")).st_mode));
  QCOMPARE(ReadBytes(path("target.txt")), QByteArray("new\r\n"));
}

// A small file system of its own (128 KiB) holding a.txt with the old
// bytes; its folder, or nothing where this process may not mount one.
QString SaveKeepsFileTest::smallDiskWithFile(const QByteArray& old) {
  const QString small = path("small");
  if (!QDir().mkpath(small) ||
      ::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=128k") != 0)
    return {};
  mountPoint_ = small;
  WriteBytes(small + "/a.txt", old);
  return small;
}

// A small file system of its own, nearly full: the new text does not fit.
void SaveKeepsFileTest::fullDiskKeepsOldText_data() {
  QTest::addColumn<bool>("linked");
  QTest::newRow("alone: a new file renamed over") << false;
  QTest::newRow("hard-linked: in place, reserved first") << true;
}

void SaveKeepsFileTest::fullDiskKeepsOldText() {
  QFETCH(bool, linked);
  const QByteArray old(40 * 1024, 'o');
  const QString small = smallDiskWithFile(old);
  if (small.isEmpty())
    QSKIP("this process may not mount a small file system (needs root outside a locked container)");
  if (linked) QVERIFY(Link(small + "/a.txt", small + "/b.txt"));

  saveTo(small + "/a.txt", QString(200 * 1024, u'n'));

  QCOMPARE(prompts_.shown, (QStringList{kSaveDialog, kOverwriteQuestion, kWriteError, kDiskFull}));
  QCOMPARE(ReadBytes(small + "/a.txt"), old);
  if (linked) QCOMPARE(ReadBytes(small + "/b.txt"), old);
  QCOMPARE(Entries(small), linked ? (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")})
                                  : QStringList{QStringLiteral("a.txt")});
}

// Where no file system can be mounted, a file-size limit in a child process
// stands for the full disk; the reservation meets it before any byte is written.
void SaveKeepsFileTest::fileSizeLimitInPlaceKeepsOldText() {
  const QByteArray old("old text\r\n");
  WriteBytes(path("a.txt"), old);
  QVERIFY(Link(path("a.txt"), path("b.txt")));

  const int status = SaveInChild(*form_, prompts_, path("a.txt"), QString(64 * 1024, u'a'),
                                 {kSaveDialog, kOverwriteQuestion, kWriteError, kSizeLimit},
                                 [] { return LimitFileSize(4096); });

  QVERIFY(status >= 0);
  QVERIFY2(WIFEXITED(status), "the saving process was killed");
  QVERIFY2(WEXITSTATUS(status) != kNotPrepared, "setrlimit failed");
  QVERIFY2(WEXITSTATUS(status) == kShownAsExpected, "the save did not report its failure");
  QCOMPARE(ReadBytes(path("a.txt")), old);
  QCOMPARE(ReadBytes(path("b.txt")), old);
  QCOMPARE(StatOf(path("a.txt")).st_size, off_t(old.size()));
}

// Refusals that hold for root, each told in its own words.
void SaveKeepsFileTest::refusedSaveSaysWhy_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("reason");
  QTest::newRow("a read-only disk") << "read-only"
                                    << "読み取り専用のディスクです。";
  QTest::newRow("a file made immutable (chattr +i)")
      << "immutable"
      << "このファイルかフォルダーは変更が許可されていません。";
}

void SaveKeepsFileTest::refusedSaveSaysWhy() {
  QFETCH(QString, fault);
  QFETCH(QString, reason);
  const QString folder = path("disk");
  QVERIFY(QDir().mkpath(folder));
  const QString file = folder + "/a.txt";
  if (fault == u"read-only") {
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_RDONLY, "size=128k") !=
        0)
      QSKIP("this process may not mount a file system");
    mountPoint_ = folder;
  } else {
    WriteBytes(file, "OLD\n");
    if (!SetImmutable(file, true)) QSKIP("this file system has no immutable files (chattr +i)");
    immutableFolder_ = file;
  }

  saveTo(file, QStringLiteral("new"));

  QCOMPARE(prompts_.shown.sliced(prompts_.shown.size() - 2),
           (QStringList{kWriteError, QStringLiteral("detail: ") + reason}));
  if (fault == u"immutable") QCOMPARE(ReadBytes(file), QByteArray("OLD\n"));
}

// A hard-linked file too large for a copy beside it on its small file system:
// the copy goes to the cache folder, and where there is none either, nothing
// is written in place without a copy.
void SaveKeepsFileTest::noRoomForTheCopyBesideIt_data() {
  QTest::addColumn<bool>("cacheFolder");
  QTest::newRow("the cache folder takes it: saved") << true;
  QTest::newRow("no cache folder either: nothing written") << false;
}

void SaveKeepsFileTest::noRoomForTheCopyBesideIt() {
  QFETCH(bool, cacheFolder);
  const QByteArray old(80 * 1024, 'o');
  const QString small = smallDiskWithFile(old);
  if (small.isEmpty())
    QSKIP("this process may not mount a small file system (needs root outside a locked container)");
  QVERIFY(Link(small + "/a.txt", small + "/b.txt"));
  if (!cacheFolder) {
    WriteBytes(path("plain"), "plain");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("plain/cache")));
  }

  saveTo(small + "/a.txt", QStringLiteral("new"));

  const QByteArray file = cacheFolder ? QByteArray("new\r\n") : old;
  QCOMPARE(ReadBytes(small + "/a.txt"), file);
  QCOMPARE(ReadBytes(small + "/b.txt"), file);
  QCOMPARE(Entries(small), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
  if (cacheFolder) {
    QCOMPARE(prompts_.shown, (QStringList{kSaveDialog, kOverwriteQuestion}));
    QCOMPARE(Entries(path("cache/yamikaze")), QStringList());
  } else {
    QCOMPARE(prompts_.shown,
             (QStringList{
                 kSaveDialog, kOverwriteQuestion, kWriteError,
                 QStringLiteral("detail: 元の内容の控えを作れないため、何も書き込みませんでした。\n"
                                "ディスクの空き容量が足りません。")}));
  }
}

QTEST_MAIN(SaveKeepsFileTest)
#include "save_keeps_file_test.moc"
