// Save as through the system's faults, each in a child process that saves
// while chosen calls fail or kill it (tests/support/syscall_faults.h): a kill
// -9 at any step of a save in place leaves the old text whole, in the file or
// in the copy kept beside it; where the file system has no fallocate, or
// refuses the rename, the file is still saved in place; and after a rename
// the folder is synced, so that a power cut cannot bring the old name back.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <vector>

#include "file_bytes.h"
#include "file_commands.h"
#include "file_facts.h"
#include "form1.h"
#include "save_in_child.h"
#include "scripted_prompts.h"
#include "syscall_faults.h"

using yamikaze::testing::Entries;
using yamikaze::testing::InstallSyscallFaults;
using yamikaze::testing::kKilled;
using yamikaze::testing::kNotPrepared;
using yamikaze::testing::kShownAsExpected;
using yamikaze::testing::LimitFileSize;
using yamikaze::testing::Link;
using yamikaze::testing::QueueSave;
using yamikaze::testing::ReadBytes;
using yamikaze::testing::RenameCalls;
using yamikaze::testing::SaveInChild;
using yamikaze::testing::StatOf;
using yamikaze::testing::SyscallFault;
using yamikaze::testing::TriggerSave;
using yamikaze::testing::UnlinkCalls;
using yamikaze::testing::WriteBytes;

namespace {

const QString kSaveDialog = QStringLiteral("save dialog");
const QString kOverwriteQuestion = QStringLiteral("question: 既存のファイルに上書きしますか？");
const QString kWriteError = QStringLiteral("message: ファイルの書き込みエラーです。");

// The folders every sync of a folder found, and what the target was then:
// the fsync of this executable, before the system's own.
struct FolderSync {
  ino_t folder;
  ino_t target;  // 0 when there was none
  bool copyThere;
};
std::vector<FolderSync> folderSyncs;
QByteArray watchedTarget;  // the file whose saves are watched
QByteArray watchedCopy;    // the copy of its old content, while a save in place lasts

// The old text, and a new one shorter than it: a save stopped before its
// file is cut holds the new text and then the rest of the old.
const QByteArray kOld = QByteArray("old line\r\n").repeated(2000);
const QString kNew = QStringLiteral("new").repeated(1000);
const QByteArray kNewBytes = QByteArray("new").repeated(1000) + "\r\n";

}  // namespace

extern "C" int fsync(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    struct stat target {};
    const bool there = ::stat(watchedTarget.constData(), &target) == 0;
    folderSyncs.push_back({info.st_ino, there ? target.st_ino : 0,
                           !watchedCopy.isEmpty() && ::access(watchedCopy.constData(), F_OK) == 0});
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

class SaveSurvivesFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void killAtAnyStepKeepsOldText_data();
  void killAtAnyStepKeepsOldText();
  void savedInPlaceWhereTheSystemRefuses_data();
  void savedInPlaceWhereTheSystemRefuses();
  void failureAfterWritingNamesTheCopy();
  void folderSyncedAfterRename();
  void copySyncedBeforeWritingInPlace();

 private:
  QString path(const QString& name) const { return dir_->filePath(name); }
  // Saves the text to the file in a child process under the faults and the
  // file-size limit (0: none); its exit status, or -1 if it could not fork.
  int saveInChild(const QString& file, const QString& text, const QStringList& shown,
                  const std::vector<SyscallFault>& faults, rlim_t sizeLimit = 0);

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Form1> form_;
  ScriptedPrompts prompts_;
};

void SaveSurvivesFaultsTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  // A copy that cannot stay beside its file goes here, not into the user's own.
  qputenv("XDG_CACHE_HOME", QFile::encodeName(path("cache")));
  form_ = std::make_unique<Form1>();
  prompts_ = ScriptedPrompts();
  form_->findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts_);
  folderSyncs.clear();
  watchedTarget.clear();
  watchedCopy.clear();
}

void SaveSurvivesFaultsTest::cleanup() {
  form_.reset();
  dir_.reset();
}

int SaveSurvivesFaultsTest::saveInChild(const QString& file, const QString& text,
                                        const QStringList& shown,
                                        const std::vector<SyscallFault>& faults, rlim_t sizeLimit) {
  return SaveInChild(*form_, prompts_, file, text, shown, [&] {
    return (sizeLimit == 0 || LimitFileSize(sizeLimit)) && InstallSyscallFaults(faults);
  });
}

// Each row kills the save as it makes one call: the steps of a save in place
// in their order, and the rename of a save by rename for comparison.
void SaveSurvivesFaultsTest::killAtAnyStepKeepsOldText_data() {
  QTest::addColumn<bool>("linked");
  QTest::addColumn<QString>("step");
  QTest::addColumn<QByteArray>("file");  // what the file holds after the kill
  QTest::addColumn<bool>("copyKept");    // whether the copy holds the old text
  QTest::addColumn<bool>(
      "nameTaken");  // whether a.txt~ is the user's own, so the copy is a.txt.~1~

  const QByteArray mixed = kNewBytes + kOld.sliced(kNewBytes.size());
  QTest::newRow("in place: copy kept, killed reserving")
      << true << "fallocate" << kOld << true << false;
  QTest::newRow("in place: killed at its first write") << true << "pwrite" << kOld << true << false;
  QTest::newRow("in place: written, killed before the cut, half old")
      << true << "ftruncate" << mixed << true << false;
  QTest::newRow("in place: synced, killed removing the copy")
      << true << "unlink" << kNewBytes << true << false;
  QTest::newRow("in place, a.txt~ the user's own: killed before the cut")
      << true << "ftruncate" << mixed << true << true;
  QTest::newRow("by rename: killed renaming, the old file stays")
      << false << "rename" << kOld << false << false;
}

void SaveSurvivesFaultsTest::killAtAnyStepKeepsOldText() {
  QFETCH(bool, linked);
  QFETCH(QString, step);
  QFETCH(QByteArray, file);
  QFETCH(bool, copyKept);
  QFETCH(bool, nameTaken);
  WriteBytes(path("a.txt"), kOld);
  if (linked) QVERIFY(Link(path("a.txt"), path("b.txt")));
  if (nameTaken) WriteBytes(path("a.txt~"), "the user's own");
  const QString copy = path(nameTaken ? "a.txt.~1~" : "a.txt~");
  const std::vector<long> calls = step == u"fallocate"   ? std::vector<long>{__NR_fallocate}
                                  : step == u"pwrite"    ? std::vector<long>{__NR_pwrite64}
                                  : step == u"ftruncate" ? std::vector<long>{__NR_ftruncate}
                                  : step == u"unlink"    ? UnlinkCalls()
                                                         : RenameCalls();

  const int status = saveInChild(path("a.txt"), kNew, {}, {{calls, kKilled}});

  QVERIFY(status >= 0);
  QVERIFY2(!WIFEXITED(status) || WEXITSTATUS(status) != kNotPrepared, "no seccomp here");
  QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the save never made that call");
  QCOMPARE(ReadBytes(path("a.txt")), file);
  if (linked) QCOMPARE(ReadBytes(path("b.txt")), file);
  QCOMPARE(QFile::exists(copy), copyKept);
  if (copyKept) QCOMPARE(ReadBytes(copy), kOld);
  QVERIFY(ReadBytes(path("a.txt")) == kOld || ReadBytes(copy) == kOld);
  if (nameTaken) QCOMPARE(ReadBytes(path("a.txt~")), QByteArray("the user's own"));
}

// A file system with no fallocate (NFSv3, many FUSE ones) or one that refuses
// the rename: the file is written in place, and a size limit still fails
// before the old text is touched.
void SaveSurvivesFaultsTest::savedInPlaceWhereTheSystemRefuses_data() {
  QTest::addColumn<bool>("linked");
  QTest::addColumn<bool>("noFallocate");
  QTest::addColumn<bool>("noRename");
  QTest::addColumn<int>("sizeLimit");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("file");

  const QString longer = QStringLiteral("longer new text ").repeated(2000);
  const QByteArray longerBytes = QByteArray("longer new text ").repeated(2000) + "\r\n";
  QTest::newRow("no fallocate: hard-linked, a longer text")
      << true << true << false << 0 << longer << longerBytes;
  QTest::newRow("no fallocate: hard-linked, a shorter text cut to its length")
      << true << true << false << 0 << kNew << kNewBytes;
  QTest::newRow("no fallocate: a size limit keeps the old text")
      << true << true << false << 24 * 1024 << longer << kOld;
  QTest::newRow("rename refused: saved in place")
      << false << false << true << 0 << longer << longerBytes;
  QTest::newRow("rename refused, no fallocate: saved in place")
      << false << true << true << 0 << longer << longerBytes;
}

void SaveSurvivesFaultsTest::savedInPlaceWhereTheSystemRefuses() {
  QFETCH(bool, linked);
  QFETCH(bool, noFallocate);
  QFETCH(bool, noRename);
  QFETCH(int, sizeLimit);
  QFETCH(QString, text);
  QFETCH(QByteArray, file);
  WriteBytes(path("a.txt"), kOld);
  if (linked) QVERIFY(Link(path("a.txt"), path("b.txt")));
  const ino_t inode = StatOf(path("a.txt")).st_ino;
  QStringList shown{kSaveDialog, kOverwriteQuestion};
  if (sizeLimit != 0)
    shown << kWriteError << QStringLiteral("detail: ファイルの大きさの上限を超えます。");

  std::vector<SyscallFault> faults;
  if (noFallocate) faults.push_back({{__NR_fallocate}, EOPNOTSUPP});
  if (noRename) faults.push_back({RenameCalls(), EPERM});

  const int status = saveInChild(path("a.txt"), text, shown, faults, rlim_t(sizeLimit));

  QVERIFY(status >= 0);
  QVERIFY2(WIFEXITED(status), "the saving process was killed");
  QVERIFY2(WEXITSTATUS(status) != kNotPrepared, "no seccomp here");
  QVERIFY2(WEXITSTATUS(status) == kShownAsExpected, "the save failed or said something else");
  QCOMPARE(ReadBytes(path("a.txt")), file);
  if (linked) QCOMPARE(ReadBytes(path("b.txt")), file);
  QCOMPARE(StatOf(path("a.txt")).st_ino, inode);
  QCOMPARE(Entries(dir_->path()),
           linked ? (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")})
                  : QStringList{QStringLiteral("a.txt")});
}

// The file is left half written; the user is told where its old text is.
void SaveSurvivesFaultsTest::failureAfterWritingNamesTheCopy() {
  WriteBytes(path("a.txt"), kOld);
  QVERIFY(Link(path("a.txt"), path("b.txt")));
  const QStringList shown{kSaveDialog, kOverwriteQuestion, kWriteError,
                          QStringLiteral("detail: ディスクの読み書きに失敗しました。\n"
                                         "元の内容は次のファイルに残してあります：\n") +
                              path("a.txt~")};

  const int status = saveInChild(path("a.txt"), kNew, shown, {{{__NR_ftruncate}, EIO}});

  QVERIFY(status >= 0);
  QVERIFY2(WIFEXITED(status), "the saving process was killed");
  QVERIFY2(WEXITSTATUS(status) != kNotPrepared, "no seccomp here");
  QVERIFY2(WEXITSTATUS(status) == kShownAsExpected, "the message did not name the copy");
  QCOMPARE(ReadBytes(path("a.txt~")), kOld);
}

void SaveSurvivesFaultsTest::folderSyncedAfterRename() {
  WriteBytes(path("a.txt"), kOld);
  watchedTarget = QFile::encodeName(path("a.txt"));
  const ino_t old = StatOf(path("a.txt")).st_ino;
  QueueSave(*form_, prompts_, path("a.txt"), kNew);

  TriggerSave(*form_);

  QCOMPARE(ReadBytes(path("a.txt")), kNewBytes);
  const ino_t renamed = StatOf(path("a.txt")).st_ino;
  QVERIFY(renamed != old);
  const ino_t folder = StatOf(dir_->path()).st_ino;
  QVERIFY2(std::any_of(folderSyncs.begin(), folderSyncs.end(),
                       [&](const FolderSync& sync) {
                         return sync.folder == folder && sync.target == renamed;
                       }),
           "the folder was not synced after the rename");
}

// Were the copy's name lost to a power cut, the half-written file would be all.
void SaveSurvivesFaultsTest::copySyncedBeforeWritingInPlace() {
  WriteBytes(path("a.txt"), kOld);
  QVERIFY(Link(path("a.txt"), path("b.txt")));
  watchedTarget = QFile::encodeName(path("a.txt"));
  watchedCopy = QFile::encodeName(path("a.txt~"));
  QueueSave(*form_, prompts_, path("a.txt"), kNew);

  TriggerSave(*form_);

  QCOMPARE(prompts_.shown, (QStringList{kSaveDialog, kOverwriteQuestion}));
  QCOMPARE(ReadBytes(path("b.txt")), kNewBytes);
  QVERIFY(!QFile::exists(path("a.txt~")));
  const ino_t folder = StatOf(dir_->path()).st_ino;
  QVERIFY2(
      std::any_of(folderSyncs.begin(), folderSyncs.end(),
                  [&](const FolderSync& sync) { return sync.folder == folder && sync.copyThere; }),
      "the copy's folder was not synced while the copy was there");
}

QTEST_MAIN(SaveSurvivesFaultsTest)
#include "save_survives_faults_test.moc"
