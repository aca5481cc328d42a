// Open and save as through the real main window, with the dialogs and message
// boxes answered in advance.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <thread>

#include "file_bytes.h"
#include "file_commands.h"
#include "file_readings.h"
#include "form1.h"
#include "scripted_prompts.h"
#include "text_box.h"
#include "text_file.h"

namespace {

// What the user sees, as ScriptedPrompts records it.
const QString kOpenDialog = QStringLiteral("open dialog");
// Each entry is the prefix for the kind of prompt and then its exact text. The tests compare whole
// lists of them, so a missing, extra or reordered prompt fails a test too.
const QString kSaveDialog = QStringLiteral("save dialog");
const QString kReadError = QStringLiteral("message: ファイルの読み出しエラーです");
const QString kWriteError = QStringLiteral("message: ファイルの書き込みエラーです。");
const QString kOverwriteQuestion = QStringLiteral("question: 既存のファイルに上書きしますか？");
// Why a save failed, beneath the write error.
QString Detail(const char* reason) {
  // Recorded as an entry of its own, so a failed save is expected as kWriteError followed by a
  // Detail entry.
  return QStringLiteral("detail: ") + QString::fromUtf8(reason);
}
const QString kUtf8Question = QStringLiteral(
    "question: ゔ や絵文字など、Shift_JIS にない文字があります。\n"
    "UTF-8 で保存しますか？\n"
    "「いいえ」なら保存しません。");
// The question after Yes to UTF-8 for a text with lone surrogates.
QString LoneSurrogateQuestion(const QString& unit, int count, int line) {
  return QStringLiteral(
             "question: 対のないサロゲート（%1）が %2 か所あります。\n"
             "最初の箇所は %3 行目です。\n"
             "「\uFFFD」に置き換えて UTF-8 で保存しますか？\n"
             "「いいえ」なら保存しません。")
      .arg(unit)
      .arg(count)
      .arg(line);
}
const QString kNotTextError = QStringLiteral("message: テキストファイルではないため、開けません。");

// What open tells after it read a file: a guessed encoding, replaced bytes.
QString GuessNotice(const QString& encoding, const QString& other) {
  // The two-argument arg() fills all places in one pass, so both %1 get the chosen encoding and %2
  // the rejected one. There is no "message: " prefix here, because a caller may join this notice
  // with ReplacedNotice in one message.
  return QStringLiteral(
             "このファイルは %1 とも %2 とも読めます。\n"
             "%1 として読み込みました。")
      .arg(encoding, other);
}
QString ReplacedNotice(std::size_t count, std::size_t offset) {
  // The offset counts from 0 at the start of the file, a byte order mark included, while the
  // notice counts from 1: offset 4 is told as byte 5.
  return QStringLiteral(
             "読み取れないバイトが %1 か所あります。\n"
             "「\uFFFD」に置き換えて読み込みました。\n"
             "最初の箇所は、先頭から %2 バイト目です。")
      .arg(count)
      .arg(offset + 1);
}

// 夜露死苦 in code page 932 and in UTF-8.
const QByteArray kYoroshikuCp932("\x96\xE9\x98\x49\x8E\x80\x8B\xEA");
const QByteArray kYoroshikuUtf8("\xE5\xA4\x9C\xE9\x9C\xB2\xE6\xAD\xBB\xE8\x8B\xA6");

using yamikaze::testing::ReadBytes;
using yamikaze::testing::WriteBytes;

// A named pipe with a writer waiting on it while this lives. A reader that
// opens the pipe, as an open without the check for regular files would, gets
// the bytes and then the end of the file at once instead of blocking for
// ever, and the test fails on what the input box then holds.
class PipeWithWriter {
 public:
  // The pipe is made before the writer starts, because members are initialised in the order of
  // their declaration. The thread works on its own copies of the path and the bytes and never
  // touches the members.
  PipeWithWriter(const QString& path, QByteArray bytes)
      : path_(QFile::encodeName(path)),
        made_(mkfifo(path_.constData(), 0644) == 0),
        writer_([path = path_, bytes = std::move(bytes)] {
          const int pipe = open(path.constData(), O_WRONLY);  // waits for a reader
          // Without a pipe at the path the open fails, and the thread ends instead of writing to a
          // bad descriptor.
          if (pipe < 0) return;
          [[maybe_unused]] const ssize_t written = write(pipe, bytes.constData(), bytes.size());
          // Closing the only write end is what gives the reader its end of file.
          close(pipe);
        }) {}

  ~PipeWithWriter() {
    // When no reader came, this one lets the writer's open return; it stays
    // open until the writer has written, so that the write has a reader.
    const int reader = open(path_.constData(), O_RDONLY | O_NONBLOCK);
    // The join has to come before the reader is closed, and before writer_ is destroyed:
    // destroying a thread that is still joinable ends the whole program.
    writer_.join();
    if (reader >= 0) close(reader);
  }

  // One object owns the thread and the join that ends it, so there can be no copy.
  PipeWithWriter(const PipeWithWriter&) = delete;
  PipeWithWriter& operator=(const PipeWithWriter&) = delete;

  // False when mkfifo failed. A test checks this first, since its pipe row would otherwise only
  // repeat the missing-file case.
  bool made() const { return made_; }

 private:
  // The order of these three matters: made_ is computed from path_, and writer_ must start after
  // both.
  QByteArray path_;
  bool made_;
  std::thread writer_;
};

}  // namespace

// Drives the main window through its actions and compares three things: the prompts recorded, the
// text boxes and the bytes on disk. Qt Test runs init() and cleanup() around each data row, so
// rows share neither files nor queued answers. A slot ending in _data fills the table for the slot
// of the same name.
class FileCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void openFillsInputBox_data();
  void openFillsInputBox();
  void fixtureFilesOpenAsTheTableSays_data();
  void fixtureFilesOpenAsTheTableSays();
  void saveWritesFile_data();
  void saveWritesFile();
  void saveThenOpenGivesTextAndLineEnd_data();
  void saveThenOpenGivesTextAndLineEnd();
  void overwriteQuestion_data();
  void overwriteQuestion();
  void saveKeepsPermissionsAndWritesThroughLink();
  void failedOpenKeepsInputBox_data();
  void failedOpenKeepsInputBox();
  void failedSaveKeepsOldFile_data();
  void failedSaveKeepsOldFile();
  void saveCutShortByFileSizeLimitKeepsOldFile();
  void cancelledDialogsDoNothing();
  void saveButtonSavesToo();

 private:
  // Gives a path inside this row's temporary folder, whether or not anything exists there.
  QString path(const QString& name) const { return dir_->filePath(name); }
  void openFile(const QString& path);
  void saveTo(const QString& path, std::initializer_list<bool> answers = {});
  void trigger(const char* action);

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Form1> form_;
  // The form's commands are given the address of this member, so it must outlive the form. As the
  // last member it would be destroyed first, but cleanup() has already reset form_ by then.
  ScriptedPrompts prompts_;
};

void FileCommandsTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  // A failed check in init() makes Qt Test skip the test function, so no row runs without its
  // folder or form.
  QVERIFY(dir_->isValid());
  form_ = std::make_unique<Form1>();
  // Drops the names, answers and records of the row before. The object is assigned in place, so
  // its address stays the same.
  prompts_ = ScriptedPrompts();
  auto* commands = form_->findChild<FileCommands*>(QStringLiteral("fileCommands"));
  QVERIFY(commands);
  // This has to happen before any action is triggered, so that the commands put their questions to
  // the script and not to a user.
  commands->usePrompts(&prompts_);
}

void FileCommandsTest::cleanup() {
  // The window goes first, while its files still exist; resetting dir_ then deletes the folder
  // with everything in it.
  form_.reset();
  dir_.reset();
}

void FileCommandsTest::trigger(const char* action) {
  auto* item = form_->findChild<QAction*>(QString::fromLatin1(action));
  // A failure here returns only from this helper. The calling test runs on, though it is already
  // marked as failed.
  QVERIFY2(item, action);
  item->trigger();
}

void FileCommandsTest::openFile(const QString& path) {
  // The name must be queued before the trigger, because the dialog asks for it while the action
  // runs.
  prompts_.fileNames.push_back(path);
  trigger("open");
}

void FileCommandsTest::saveTo(const QString& path, std::initializer_list<bool> answers) {
  prompts_.fileNames.push_back(path);
  // The answers are added behind those already queued, so a test may fill prompts_.answers itself
  // and call this with none.
  prompts_.answers.insert(prompts_.answers.end(), answers);
  trigger("hozon");
}

void FileCommandsTest::openFillsInputBox_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("inputBox");
  QTest::addColumn<QString>("notice");  // what open tells after reading, if anything

  // An empty file has no line and leaves the box empty. Any other text ends in CR LF in the box,
  // whether or not the file ended its last line.
  QTest::newRow("empty file") << QByteArray() << QString() << QString();
  QTest::newRow("CR LF alone") << QByteArray("\r\n") << QStringLiteral("\r\n") << QString();
  QTest::newRow("CR LF lines") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n")
                               << QString();
  QTest::newRow("no final line end")
      << QByteArray("a\r\nb") << QStringLiteral("a\r\nb\r\n") << QString();
  QTest::newRow("LF lines") << QByteArray("a\nb\n") << QStringLiteral("a\r\nb\r\n") << QString();
  QTest::newRow("CR lines") << QByteArray("a\rb\r") << QStringLiteral("a\r\nb\r\n") << QString();
  // The four bytes are LF, CR, CR LF. The first CR is followed by another CR and so counts alone;
  // the second forms one end with its LF. That makes three line ends.
  QTest::newRow("empty lines of each end")
      << QByteArray("\n\r\r\n") << QStringLiteral("\r\n\r\n\r\n") << QString();
  QTest::newRow("code page 932 kanji")
      << kYoroshikuCp932 << QStringLiteral("夜露死苦\r\n") << QString();
  // Some Shift_JIS tables give U+301C, the wave dash, for these bytes; the code page 932 reading
  // is wanted here.
  QTest::newRow("0x8160 is the full-width tilde")
      << QByteArray("\x81\x60") << QStringLiteral("\uFF5E\r\n") << QString();
  QTest::newRow("0x5C is the backslash")
      << QByteArray("C:\\") << QStringLiteral("C:\\\r\n") << QString();
  QTest::newRow("0x8740 is the circled one")
      << QByteArray("\x87\x40") << QStringLiteral("①\r\n") << QString();
  // B1 DD is also EUC-JP's 榎, which looks as likely: Shift_JIS is chosen and told.
  QTest::newRow("half-width katakana")
      << QByteArray("\xB1\xDD") << QStringLiteral("ｱﾝ\r\n")
      << GuessNotice(QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP"));
  // Some converter tables swap these three codes among themselves. The row also shows that 0x1A
  // does not cut the text off as an end-of-file mark.
  QTest::newRow("control codes 1A 1C 7F keep their code")
      << QByteArray("\x1A\x1C\x7F") << QStringLiteral("\u001A\u001C\u007F\r\n") << QString();
  // No notice is expected: these bytes must be taken for UTF-8 without being called a guess.
  QTest::newRow("UTF-8 without BOM") << kYoroshikuUtf8 + "\n"
                                     << QStringLiteral("夜露死苦\r\n") << QString();
  QTest::newRow("UTF-8 with BOM, dropped")
      << QByteArray("\xEF\xBB\xBF") + kYoroshikuUtf8 << QStringLiteral("夜露死苦\r\n") << QString();
  // The literal is split because a and b are hex digits: written in one piece, they would be read
  // as part of the \xBF escape.
  QTest::newRow("UTF-8 BOM before ASCII") << QByteArray(
                                                 "\xEF\xBB\xBF"
                                                 "ab")
                                          << QStringLiteral("ab\r\n") << QString();
  // The mark settles the encoding, so the stray 0xFF is replaced and not read as code page 932. It
  // stands at offset 4, after three mark bytes and the a, and the notice says byte 5.
  QTest::newRow("invalid UTF-8 after a BOM")
      << QByteArray(
             "\xEF\xBB\xBF"
             "a\xFF")
      << QStringLiteral("a\uFFFD\r\n") << ReplacedNotice(1, 4);
  // The window, the page and the filter count bytes from 1, as cmp does:
  // the mark's three bytes, よ's three, then the seventh.
  QTest::newRow("a bad byte counted from 1, as cmp counts")
      << QByteArray(
             "\xEF\xBB\xBF"
             "\xE3\x82\x88\xFF")
      << QStringLiteral("よ\uFFFD\r\n")
      << QStringLiteral(
             "読み取れないバイトが 1 か所あります。\n"
             "「\uFFFD」に置き換えて読み込みました。\n"
             "最初の箇所は、先頭から 7 バイト目です。");
  // Windows maps this byte to the control character of the same number, so it counts as read and
  // brings no notice.
  QTest::newRow("Windows' byte 0x80")
      << QByteArray("a\x80z") << QStringLiteral("a\u0080z\r\n") << QString();
  // These single bytes go to private use characters, again without a notice; 0xFF after a UTF-8
  // mark, in a row above, is replaced instead.
  QTest::newRow("Windows' bytes A0 FD FE FF")
      << QByteArray("\xA0\xFD\xFE\xFF") << QStringLiteral("\uF8F0\uF8F1\uF8F2\uF8F3\r\n")
      << QString();
  QTest::newRow("Windows' byte next to 0x7F")
      << QByteArray("\x80\x7F") << QStringLiteral("\u0080\u007F\r\n") << QString();
  // Only the lead byte 0x85 is replaced. The 0x40 after it is read again by itself as @, so one
  // bad place at offset 0 is told, not two.
  QTest::newRow("unassigned double byte keeps its ASCII byte")
      << QByteArray("\x85\x40") << QStringLiteral("\uFFFD@\r\n") << ReplacedNotice(1, 0);
  QTest::newRow("lead byte at the end of the file")
      << QByteArray("a\x81") << QStringLiteral("a\uFFFD\r\n") << ReplacedNotice(1, 1);
  // The LF must not be swallowed as a trail byte, or lines a and b would run together.
  QTest::newRow("lead byte before LF")
      << QByteArray("a\x81\nb") << QStringLiteral("a\uFFFD\r\nb\r\n") << ReplacedNotice(1, 1);
  QTest::newRow("lead byte before 0x1A")
      << QByteArray("\x81\x1A") << QStringLiteral("\uFFFD\u001A\r\n") << ReplacedNotice(1, 0);
}

void FileCommandsTest::openFillsInputBox() {
  QFETCH(QByteArray, file);
  QFETCH(QString, inputBox);
  QFETCH(QString, notice);
  WriteBytes(path("in.txt"), file);
  // Text already in the box shows that an open replaces it: the empty-file row would pass on a
  // fresh box even if nothing were set.
  form_->textinput().setText(QStringLiteral("before"));

  openFile(path("in.txt"));

  QStringList shown{kOpenDialog};
  if (!notice.isEmpty()) shown << QStringLiteral("message: ") + notice;
  QCOMPARE(prompts_.shown, shown);
  QCOMPARE(form_->textinput().text(), inputBox);
}

// The fixture files every front end opens alike (tests/data/file_readings.txt).
void FileCommandsTest::fixtureFilesOpenAsTheTableSays_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("inputBox");  // "before" when the file is refused
  QTest::addColumn<QStringList>("shown");

  const std::vector<yamikaze::testing::FileReading> readings = yamikaze::testing::FileReadings();
  // An empty table would make no rows, and the fixtures would go unchecked without a sign of it.
  QVERIFY(!readings.empty());
  for (const yamikaze::testing::FileReading& reading : readings) {
    // The size is passed explicitly, so a zero byte inside a fixture does not end it early.
    const QByteArray bytes(reading.bytes.data(), qsizetype(reading.bytes.size()));
    const QString encoding = QString::fromStdString(reading.encoding);
    QStringList shown{kOpenDialog};
    // A refused file leaves the box as it was and shows one error, so the replacement and guess
    // fields are not looked at.
    if (encoding == u"not text") {
      QTest::newRow(reading.name.c_str())
          << bytes << QStringLiteral("before") << (shown << kNotTextError);
      continue;
    }
    // A file can be both guessed and damaged. Both notices then come in a single message, the
    // guess first, with a line feed between them.
    QStringList notices;
    if (reading.guessed)
      notices << GuessNotice(encoding, QString::fromStdString(reading.alternative));
    if (reading.replaced != 0) notices << ReplacedNotice(reading.replaced, reading.firstBad);
    if (!notices.isEmpty()) shown << QStringLiteral("message: ") + notices.join(u'\n');
    // The table holds the text as it stands in the file, and BoxTextFromFileText turns it into the
    // form of the box. The line end rules themselves are spelled out by hand in
    // openFillsInputBox_data.
    QTest::newRow(reading.name.c_str())
        << bytes << BoxTextFromFileText(QString::fromStdString(reading.text)) << shown;
  }
}

void FileCommandsTest::fixtureFilesOpenAsTheTableSays() {
  QFETCH(QByteArray, file);
  QFETCH(QString, inputBox);
  QFETCH(QStringList, shown);
  WriteBytes(path("in.txt"), file);
  form_->textinput().setText(QStringLiteral("before"));

  openFile(path("in.txt"));

  QCOMPARE(prompts_.shown, shown);
  QCOMPARE(form_->textinput().text(), inputBox);
}

void FileCommandsTest::saveWritesFile_data() {
  QTest::addColumn<QString>("outputBox");
  QTest::addColumn<QList<bool>>("answers");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QByteArray>("file");  // "(unreadable)" when none was written

  const QStringList saved{kSaveDialog};
  const QStringList askedUtf8{kSaveDialog, kUtf8Question};

  // A save adds one CR LF after the text without looking at how it ends, so an empty box gives two
  // bytes and a final CR LF is doubled.
  QTest::newRow("empty output box gives CR LF")
      << QString() << QList<bool>{} << saved << QByteArray("\r\n");
  QTest::newRow("code page 932 with one CR LF after it")
      << QStringLiteral("夜露死苦") << QList<bool>{} << saved << kYoroshikuCp932 + "\r\n";
  QTest::newRow("final CR LF gets a second one")
      << QStringLiteral("a\r\nb\r\n") << QList<bool>{} << saved << QByteArray("a\r\nb\r\n\r\n");
  QTest::newRow("tilde, backslash and circled one")
      << QStringLiteral("\uFF5E\\①") << QList<bool>{} << saved
      << QByteArray("\x81\x60\x5C\x87\x40\r\n");
  QTest::newRow("half-width katakana")
      << QStringLiteral("ｱﾝ") << QList<bool>{} << saved << QByteArray("\xB1\xDD\r\n");
  QTest::newRow("control codes 1A 1C 7F keep their code")
      << QStringLiteral("\u001A\u001C\u007F") << QList<bool>{} << saved
      << QByteArray("\x1A\x1C\x7F\r\n");
  // One character outside code page 932 moves the whole file to UTF-8: 夜, which the code page has,
  // is written as E5 A4 9C as well. The file starts directly with ゔ, without a byte order mark.
  QTest::newRow("ゔ, Yes to UTF-8") << QStringLiteral("ゔ夜") << QList<bool>{true} << askedUtf8
                                    << QByteArray("\xE3\x82\x94\xE5\xA4\x9C\r\n");
  QTest::newRow("emoji, Yes to UTF-8") << QStringLiteral("😀") << QList<bool>{true} << askedUtf8
                                       << QByteArray("\xF0\x9F\x98\x80\r\n");
  QTest::newRow("é among code page 932, Yes to UTF-8")
      << QStringLiteral("caf\u00E9\r\n夜") << QList<bool>{true} << askedUtf8
      << QByteArray("caf\xC3\xA9\r\n\xE5\xA4\x9C\r\n");
  // A U+FFFD already in the text is an ordinary character for UTF-8, so the surrogate question
  // does not follow.
  QTest::newRow("replacement character, Yes to UTF-8")
      << QStringLiteral("a\uFFFD") << QList<bool>{true} << askedUtf8
      << QByteArray("a\xEF\xBF\xBD\r\n");
  QTest::newRow("ゔ, No writes nothing")
      << QStringLiteral("ゔ") << QList<bool>{false} << askedUtf8 << QByteArray("(unreadable)");
  // Pasted from elsewhere: UTF-8 has no code for them, so they are named first.
  QTest::newRow("lone high surrogate, Yes to both writes U+FFFD")
      << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") << QList<bool>{true, true}
      << (askedUtf8 + QStringList{LoneSurrogateQuestion(QStringLiteral("U+D83D"), 1, 1)})
      << QByteArray(
             "a\xEF\xBF\xBD"
             "b\r\n");
  QTest::newRow("lone surrogates at the end of line 3, No writes nothing")
      << QStringLiteral("x\r\ny\r\nz") + QChar(0xDC00) + QChar(0xDBFF) << QList<bool>{true, false}
      << (askedUtf8 + QStringList{LoneSurrogateQuestion(QStringLiteral("U+DC00"), 2, 3)})
      << QByteArray("(unreadable)");
}

void FileCommandsTest::saveWritesFile() {
  QFETCH(QString, outputBox);
  QFETCH(QList<bool>, answers);
  QFETCH(QStringList, shown);
  QFETCH(QByteArray, file);
  form_->outputtxt().setText(outputBox);
  // The answers are queued here and saveTo adds none, so the row alone decides them.
  prompts_.answers.assign(answers.begin(), answers.end());

  saveTo(path("out.txt"));

  QCOMPARE(prompts_.shown, shown);
  QCOMPARE(ReadBytes(path("out.txt")), file);
  // A save must leave the output box alone, even when characters were replaced in the file.
  QCOMPARE(form_->outputtxt().text(), outputBox);
}

void FileCommandsTest::saveThenOpenGivesTextAndLineEnd_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<bool>>("answers");

  QTest::newRow("one line") << QStringLiteral("夜露死苦") << QList<bool>{};
  QTest::newRow("several lines") << QStringLiteral("夜露死苦\r\n\r\n魅婁鬼威") << QList<bool>{};
  QTest::newRow("ends with CR LF") << QStringLiteral("a\r\n") << QList<bool>{};
  QTest::newRow("empty") << QString() << QList<bool>{};
  QTest::newRow("code page 932 specials") << QStringLiteral("\uFF5E\\①ｱ") << QList<bool>{};
  // The file carries no byte order mark, so this row also needs open to recognise UTF-8 from the
  // bytes.
  QTest::newRow("saved in UTF-8") << QStringLiteral("ゔ\r\n😀") << QList<bool>{true};
}

void FileCommandsTest::saveThenOpenGivesTextAndLineEnd() {
  QFETCH(QString, text);
  QFETCH(QList<bool>, answers);
  form_->outputtxt().setText(text);
  prompts_.answers.assign(answers.begin(), answers.end());

  saveTo(path("round.txt"));
  openFile(path("round.txt"));

  // Save adds one CR LF and open adds none to a text that already ends in one. So "a\r\n" is
  // stored as "a\r\n\r\n" and comes back like that, one line end longer than it was.
  QCOMPARE(form_->textinput().text(), text + QStringLiteral("\r\n"));
}

void FileCommandsTest::overwriteQuestion_data() {
  QTest::addColumn<QString>("existing");  // empty: no file there
  QTest::addColumn<QString>("target");
  QTest::addColumn<QList<bool>>("answers");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QByteArray>("file");

  // The old content has no line end and a different word, so the bytes alone tell whether the file
  // was replaced.
  const QByteArray old("old");
  const QByteArray fresh("new\r\n");
  const QStringList asked{kSaveDialog, kOverwriteQuestion};

  QTest::newRow("new name asks nothing")
      << QString() << "a.txt" << QList<bool>{} << QStringList{kSaveDialog} << fresh;
  QTest::newRow("existing file, Yes replaces it") << "a.txt"
                                                  << "a.txt" << QList<bool>{true} << asked << fresh;
  QTest::newRow("existing file, No keeps it") << "a.txt"
                                              << "a.txt" << QList<bool>{false} << asked << old;
  QTest::newRow("dot file is found") << ".a"
                                     << ".a" << QList<bool>{false} << asked << old;
  // Were the name matched as a pattern, a.txt would answer to it and the overwrite question would
  // appear. The file must be created under the literal name *.txt.
  QTest::newRow("star is no wildcard: a.txt is not *.txt")
      << "a.txt"
      << "*.txt" << QList<bool>{} << QStringList{kSaveDialog} << fresh;
  QTest::newRow("star in an existing name") << "*.txt"
                                            << "*.txt" << QList<bool>{false} << asked << old;
  QTest::newRow("question mark is no wildcard")
      << "a.txt"
      << "?.txt" << QList<bool>{} << QStringList{kSaveDialog} << fresh;
}

void FileCommandsTest::overwriteQuestion() {
  QFETCH(QString, existing);
  QFETCH(QString, target);
  QFETCH(QList<bool>, answers);
  QFETCH(QStringList, shown);
  QFETCH(QByteArray, file);
  if (!existing.isEmpty()) WriteBytes(path(existing), "old");
  form_->outputtxt().setText(QStringLiteral("new"));
  prompts_.answers.assign(answers.begin(), answers.end());

  saveTo(path(target));

  QCOMPARE(prompts_.shown, shown);
  QCOMPARE(ReadBytes(path(target)), file);
  // When the save went to another name, the file that was there before must be untouched.
  if (!existing.isEmpty() && existing != target)
    QCOMPARE(ReadBytes(path(existing)), QByteArray("old"));
}

void FileCommandsTest::saveKeepsPermissionsAndWritesThroughLink() {
  WriteBytes(path("target.txt"), "old");
  QVERIFY(QFile::setPermissions(path("target.txt"), QFile::ReadOwner | QFile::WriteOwner));
  // The permissions are read back and not taken from the flags set above, because Qt also reports
  // those of the current user.
  const QFile::Permissions permissions = QFile::permissions(path("target.txt"));
  QVERIFY(QFile::link(path("target.txt"), path("link.txt")));
  form_->outputtxt().setText(QStringLiteral("new"));

  // The link's own name exists, so the overwrite question comes and needs its Yes.
  saveTo(path("link.txt"), {true});

  QCOMPARE(prompts_.shown, (QStringList{kSaveDialog, kOverwriteQuestion}));
  // Renaming a new file over the link would leave the right text under link.txt but destroy the
  // link and leave target.txt old; this check and the next rule that out.
  QVERIFY(QFileInfo(path("link.txt")).isSymLink());
  QCOMPARE(ReadBytes(path("target.txt")), QByteArray("new\r\n"));
  QCOMPARE(QFile::permissions(path("target.txt")), permissions);
}

void FileCommandsTest::failedOpenKeepsInputBox_data() {
  QTest::addColumn<QString>("source");

  QTest::newRow("missing file") << "missing.txt";
  QTest::newRow("directory") << "folder";
  QTest::newRow("path under a regular file") << "plain.txt/in.txt";
  QTest::newRow("named pipe, which would block") << "pipe";
}

void FileCommandsTest::failedOpenKeepsInputBox() {
  QFETCH(QString, source);
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
  // Made for every row, though one row opens it. It is destroyed when the function returns, also
  // after a failed check, and so before cleanup() deletes the folder.
  const PipeWithWriter pipe(path("pipe"), "piped\n");
  QVERIFY(pipe.made());
  WriteBytes(path("plain.txt"), "plain");
  form_->textinput().setText(QStringLiteral("kept\r\nas it was"));

  openFile(path(source));

  QCOMPARE(prompts_.shown, (QStringList{kOpenDialog, kReadError}));
  QCOMPARE(form_->textinput().text(), QStringLiteral("kept\r\nas it was"));

  // Nothing stays open: the next open of a readable file succeeds.
  openFile(path("plain.txt"));
  QCOMPARE(form_->textinput().text(), QStringLiteral("plain\r\n"));
}

void FileCommandsTest::failedSaveKeepsOldFile_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QStringList>("shown");

  // A folder is refused before the overwrite question, while the named pipe below is refused only
  // after a Yes to it.
  QTest::newRow("directory as target")
      << "folder" << QStringList{kSaveDialog, kWriteError, Detail("その名前はフォルダーです。")};
  QTest::newRow("path under a regular file")
      << "old.txt/out.txt"
      << QStringList{kSaveDialog, kWriteError,
                     Detail("保存先のパスの途中にフォルダーでないものがあります。")};
  QTest::newRow("folder that is not there")
      << "missing/out.txt"
      << QStringList{kSaveDialog, kWriteError, Detail("保存先のフォルダーがありません。")};
  QTest::newRow("named pipe is not replaced")
      << "pipe"
      << QStringList{kSaveDialog, kOverwriteQuestion, kWriteError,
                     Detail("通常のファイルではありません（名前付きパイプやデバイスなど）。")};
}

void FileCommandsTest::failedSaveKeepsOldFile() {
  QFETCH(QString, target);
  QFETCH(QStringList, shown);
  QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
  WriteBytes(path("folder/inside.txt"), "inside");
  WriteBytes(path("old.txt"), "old\r\n");
  QCOMPARE(mkfifo(QFile::encodeName(path("pipe")).constData(), 0644), 0);
  form_->outputtxt().setText(QStringLiteral("new"));

  // The Yes is queued for every row; rows that never reach the overwrite question leave it unused.
  saveTo(path(target), {true});

  QCOMPARE(prompts_.shown, shown);
  QCOMPARE(ReadBytes(path("old.txt")), QByteArray("old\r\n"));
  QCOMPARE(ReadBytes(path("folder/inside.txt")), QByteArray("inside"));
  // Still not a regular file, so the save did not put one in the pipe's place.
  QVERIFY(!QFileInfo(path("pipe")).isFile());
  // System makes Qt list the pipe and Hidden any dot file, so a temporary file left behind by the
  // failed save would show up. The list comes sorted by name.
  QCOMPARE(
      QDir(dir_->path())
          .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
      (QStringList{QStringLiteral("folder"), QStringLiteral("old.txt"), QStringLiteral("pipe")}));
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("new"));
}

// A disk that fills up while the new text is written, as a file-size limit
// in a child process; it holds for root too.
void FileCommandsTest::saveCutShortByFileSizeLimitKeepsOldFile() {
  const QByteArray old("old text\r\n");
  WriteBytes(path("old.txt"), old);
  // 65536 letters and the CR LF make 65538 bytes, far beyond the limit of 4096 set below.
  form_->outputtxt().setText(QString(64 * 1024, u'a'));
  // The queues are filled without saveTo, because the action must run only in the child, which
  // gets its copy of them from fork.
  prompts_.fileNames.push_back(path("old.txt"));
  prompts_.answers.push_back(true);

  // The limit would hold for the rest of the process, so it is set in a child. What the child
  // records in prompts_ stays in its own memory, so it compares the list itself and reports by
  // exit code.
  const pid_t child = fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    const rlimit limit{4096, 4096};
    std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of killing
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    trigger("hozon");
    // _exit leaves at once. By returning, the child would go on into cleanup() and delete the
    // folder the parent still has to check.
    _exit(prompts_.shown == QStringList{kSaveDialog, kOverwriteQuestion, kWriteError,
                                        Detail("ファイルの大きさの上限を超えます。")}
              ? 0
              : 1);
  }
  int status = 0;
  QCOMPARE(waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit, so this check comes before the two
  // that read it.
  QVERIFY2(WIFEXITED(status), "the saving process was killed");
  QVERIFY2(WEXITSTATUS(status) != 2, "setrlimit failed");
  QVERIFY2(WEXITSTATUS(status) == 0, "the save did not report its failure");
  QCOMPARE(ReadBytes(path("old.txt")), old);
  // Only the old file may remain: a partly written temporary file, hidden or not, would appear in
  // this list.
  QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("old.txt")});
}

void FileCommandsTest::cancelledDialogsDoNothing() {
  // Catches a cancelled save that is taken for an empty name with .txt added to it.
  WriteBytes(path(".txt"), "old");
  form_->textinput().setText(QStringLiteral("input"));
  form_->outputtxt().setText(QStringLiteral("output"));
  // An empty optional stands for a cancelled dialog; there is one for each of the two commands.
  prompts_.fileNames = {std::nullopt, std::nullopt};

  trigger("open");
  trigger("hozon");

  QCOMPARE(prompts_.shown, (QStringList{kOpenDialog, kSaveDialog}));
  QCOMPARE(form_->textinput().text(), QStringLiteral("input"));
  QCOMPARE(ReadBytes(path(".txt")), QByteArray("old"));
}

void FileCommandsTest::saveButtonSavesToo() {
  form_->outputtxt().setText(QStringLiteral("夜露死苦"));
  // This test clicks the button and does not use saveTo, so it queues the name itself, before the
  // click that asks for it.
  prompts_.fileNames.push_back(path("button.txt"));

  auto* button = form_->findChild<QPushButton*>(QStringLiteral("Command3"));
  QVERIFY(button);
  button->click();

  QCOMPARE(prompts_.shown, QStringList{kSaveDialog});
  QCOMPARE(ReadBytes(path("button.txt")), kYoroshikuCp932 + "\r\n");
}

// Supplies main(), which creates the application object and runs the slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
