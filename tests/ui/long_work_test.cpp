// Open, convert and save of large texts, which run off the window's thread
// behind a progress dialog: they give exactly what the instant path gives,
// the dialog's Cancel leaves both boxes (and their undo) as they were, and a
// file too large to hold, or memory that runs out, is told in a message with
// the boxes as they were. Driven through the real window, its buttons, its
// keys and the real progress dialog.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "conversion.h"
#include "differential_seed.h"
#include "file_bytes.h"
#include "file_commands.h"
#include "form1.h"
#include "kana_text_generator.h"
#include "long_work.h"
#include "memory_room.h"
#include "message_box_prompts.h"
#include "prompts.h"
#include "scripted_prompts.h"
#include "text_box.h"
#include "text_encoding.h"
#include "text_file.h"
#include "wait_ceiling.h"

#if defined(__SANITIZE_ADDRESS__)
#define YAMIKAZE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YAMIKAZE_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

const QString kOpenDialog = QStringLiteral("open dialog");
const QString kSaveDialog = QStringLiteral("save dialog");
const QString kNotText = QStringLiteral("message: テキストファイルではないため、開けません。");
const QString kReplaced = QStringLiteral(
    "message: 読み取れないバイトが 1 か所あります。\n"
    "「\uFFFD」に置き換えて読み込みました。\n"
    "最初の箇所は、先頭から %1 バイト目です。");
const QString kTooLarge = QStringLiteral("message: このファイルは大きすぎるため開けません。");
const QString kOutOfMemory =
    QStringLiteral("message: メモリーが足りないため、この操作を完了できませんでした。");
const QString kWriteError = QStringLiteral("message: ファイルの書き込みエラーです。");
const QString kReadError = QStringLiteral("message: ファイルの読み出しエラーです");
const QString kGuessed = QStringLiteral(
    "message: このファイルは Shift_JIS とも UTF-8 とも読めます。\n"
    "Shift_JIS として読み込みました。");
const QString kOverwriteQuestion = QStringLiteral("question: 既存のファイルに上書きしますか？");
const QString kUtf8Question = QStringLiteral(
    "question: ゔ や絵文字など、Shift_JIS にない文字があります。\n"
    "UTF-8 で保存しますか？\n"
    "「いいえ」なら保存しません。");

// Lines of every kind of line end, kana of the three blocks, code page 932's
// specials; repeated, they make a text past the instant path's limit.
const QString kLines = QStringLiteral(
    "よろしく、ミルキーです。ｶﾞﾝﾊﾞﾚ ABC 123\r\n"
    "ケンカジョウトウ～①\n"
    "\r\n"
    "暴走族の集会は土曜日の夜\r");

QString LargeText(qsizetype units) {
  QString text;
  text.reserve(units + kLines.size());
  while (text.size() < units) text += kLines;
  return text;
}

// Bytes of a large file in code page 932.
QByteArray LargeFile(qsizetype units) { return *EncodeCodePage932(LargeText(units)); }

// Large enough that the dialog shows itself (after half a second) well before
// the work ends, even on a fast machine.
constexpr qsizetype kSlowUnits = qsizetype{24} << 20;

// Only the soft limit is lowered, so that it can be raised again.
constexpr rlimit kNoLimit{RLIM_INFINITY, RLIM_INFINITY};

using yamikaze::testing::ReadBytes;
using yamikaze::testing::WriteBytes;

// How a test ends a long work: the progress dialog's キャンセル, Escape on
// the dialog, or the window closed.
enum class CancelBy { Button, Escape, ClosingTheWindow };

// Cancels the long work as soon as its progress dialog shows itself with its
// bar at `from` (in thousandths) or past; `cancelled` tells whether it came
// to that. `withIt` runs at once after, as input arriving with the cancel.
class CancelWhenShown {
 public:
  explicit CancelWhenShown(QWidget& window, CancelBy by = CancelBy::Button, int from = 0,
                           std::function<void()> withIt = {}) {
    QObject::connect(&look_, &QTimer::timeout, [this, &window, by, from, withIt] {
      auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("progress"));
      if (!dialog || !dialog->isVisible() || dialog->value() < from) return;
      auto* cancel = dialog->findChild<QPushButton*>();
      if (!cancel) return;
      look_.stop();
      cancelled = true;
      if (by == CancelBy::Button) QTest::mouseClick(cancel, Qt::LeftButton);
      if (by == CancelBy::Escape) {
        // Not through the dialog's own Escape shortcut, which takes the key
        // only while the dialog is the active window: the dialog's key
        // handling must cancel too.
        QApplication::setActiveWindow(&window);
        QTest::keyClick(dialog, Qt::Key_Escape);
      }
      if (by == CancelBy::ClosingTheWindow) window.close();
      if (withIt) withIt();
    });
    look_.start(10);
  }
  bool cancelled = false;

 private:
  QTimer look_;
};

// Answers each message box by the next key (Return when none is left) sent
// to it as the user's would be, noting in `seen` what the box said and
// whether a progress dialog still stood over it. A box that takes no key is
// noted and closed after the ceiling, so that the test fails, not hangs.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer(const QObject& window, std::deque<Qt::Key> keys) : keys_(std::move(keys)) {
    QObject::connect(&look_, &QTimer::timeout, [this, &window] { look(window); });
    look_.start(10);
  }
  QStringList seen;
  // The captions of buttons pressed instead of keys, box by box, first.
  std::deque<QString> clicks;
  // Runs as each box is answered, before the key or the click.
  std::function<void()> beforeAnswer;

 private:
  void look(const QObject& window) {
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && qobject_cast<QMessageBox*>(widget))
        box = qobject_cast<QMessageBox*>(widget);
    if (!box) return;
    if (box == answered_) {
      if (sinceAnswer_.elapsed() < yamikaze::testing::WaitCeilingMs()) return;
      seen << QStringLiteral("the box took no key");
      box->done(QMessageBox::No);
      return;
    }
    const bool question = box->standardButtons() & QMessageBox::No;
    seen << (question ? QStringLiteral("question: ") : QStringLiteral("message: ")) + box->text();
    if (window.findChild<QProgressDialog*>(QStringLiteral("progress")))
      seen << QStringLiteral("under a progress dialog");
    answered_ = box;
    sinceAnswer_.start();
    if (beforeAnswer) beforeAnswer();
    if (!clicks.empty()) {
      const QString caption = clicks.front();
      clicks.pop_front();
      for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == caption) return button->click();
      seen << QStringLiteral("no button ") + caption;
    }
    const Qt::Key key = keys_.empty() ? Qt::Key_Return : keys_.front();
    if (!keys_.empty()) keys_.pop_front();
    QTest::keyClick(box, key);
  }

  std::deque<Qt::Key> keys_;
  QTimer look_;
  QPointer<QMessageBox> answered_;
  QElapsedTimer sinceAnswer_;
};

// A file that no open can open while it is set: an error that holds for root.
std::atomic<const char*> unopenable{nullptr};

}  // namespace

// Qt opens its files through open64, which this takes over in the test.
extern "C" int open64(const char* path, int flags, ...) {
  using Open = int (*)(const char*, int, ...);
  static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open64"));
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  const char* refused = unopenable.load();
  if (refused && std::strcmp(path, refused) == 0) {
    errno = EIO;
    return -1;
  }
  return real(path, flags, mode);
}

Q_DECLARE_METATYPE(CancelBy)

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void convertInPiecesIsExact_data();
  void convertInPiecesIsExact();
  void largeOpenGivesTheInstantText();
  void largeOpenTellsWhatItRead_data();
  void largeOpenTellsWhatItRead();
  void largeOpenAndSaveAskWithNoProgressDialog_data();
  void largeOpenAndSaveAskWithNoProgressDialog();
  void largeReopenIsOneEditToldWithNoProgressDialog();
  void largeConvertGivesTheInstantTextAndUndoes();
  void largeSaveWritesTheInstantBytes_data();
  void largeSaveWritesTheInstantBytes();
  void largeSaveTellsWhyItFailed();
  void piecesNeverSplitABreakOrAPair_data();
  void piecesNeverSplitABreakOrAPair();
  void cancelledOpenKeepsTheInputBox_data();
  void cancelledOpenKeepsTheInputBox();
  void cancelledConvertKeepsTheOutputBox_data();
  void cancelledConvertKeepsTheOutputBox();
  void inputBeforeTheDialogShowsIsDropped();
  void fileTooLargeIsToldBeforeReading();
  void textBoxHoldsHalfOfAnInt();
  void memoryLimitIsToldNotAborted_data();
  void memoryLimitIsToldNotAborted();

 private:
  QString path(const QString& name) const { return dir_->filePath(name); }
  void trigger(const char* action) {
    form_->findChild<QAction*>(QString::fromLatin1(action))->trigger();
  }
  void convert() { form_->findChild<QPushButton*>(QStringLiteral("Command1"))->click(); }
  QPlainTextEdit* box(const char* name) const {
    return form_->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
  }
  void undo(const char* name) { QTest::keyClick(box(name), Qt::Key_Z, Qt::ControlModifier); }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Form1> form_;
  ScriptedPrompts prompts_;
};

void LongWorkTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  form_ = std::make_unique<Form1>();
  prompts_ = ScriptedPrompts();
  form_->findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts_);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void LongWorkTest::cleanup() {
  form_.reset();
  dir_.reset();
}

// A kana run cut by a piece's end must come out as one run would.
void LongWorkTest::convertInPiecesIsExact_data() {
  QTest::addColumn<qsizetype>("pieceLength");
  for (const qsizetype length : {1, 2, 3, 7, 64, 1000})
    QTest::addRow("pieces of %lld", static_cast<long long>(length)) << length;
}

void LongWorkTest::convertInPiecesIsExact() {
  QFETCH(qsizetype, pieceLength);
  yamikaze::testing::KanaTextGenerator generator(yamikaze::testing::DifferentialSeed());
  for (int i = 0; i < 200; ++i) {
    const std::u16string generated = i % 2 ? generator.Text() : generator.LongText();
    const QString text = QString::fromStdU16String(generated);
    Progress progress;
    const QString pieces = ConvertTextInPieces(text, progress, pieceLength);
    if (pieces != ConvertText(text))
      QFAIL(qPrintable(QStringLiteral("text %1 differs in pieces: %2").arg(i).arg(text)));
  }
}

void LongWorkTest::largeOpenGivesTheInstantText() {
  const QByteArray file = LargeFile(kLongWorkBytes + 12345);
  WriteBytes(path("large.txt"), file);
  const QTextOption wrapping = box("textinput")->document()->defaultTextOption();
  const QFont font = box("textinput")->document()->defaultFont();

  prompts_.fileNames.push_back(path("large.txt"));
  trigger("open");

  QCOMPARE(prompts_.shown, QStringList{kOpenDialog});
  QCOMPARE(form_->textinput().text(), *ReadTextFile(path("large.txt")));
  QCOMPARE(box("textinput")->document()->defaultTextOption().wrapMode(), wrapping.wrapMode());
  QCOMPARE(box("textinput")->document()->defaultFont(), font);
  QVERIFY(!box("textinput")->document()->isUndoAvailable());
  // The box is the same box: typing and its undo still work in it.
  box("textinput")->setFocus();
  QTest::keyClicks(box("textinput"), QStringLiteral("typed"));
  QVERIFY(form_->textinput().text().startsWith(QStringLiteral("typed")));
  undo("textinput");
  QCOMPARE(form_->textinput().text(), *ReadTextFile(path("large.txt")));
}

// A large file goes the long way, but is judged as a small one is: one that
// is no text is refused with the box kept, bytes that had to be replaced are
// told once the text is in the box.
void LongWorkTest::largeOpenTellsWhatItRead_data() {
  QTest::addColumn<QByteArray>("tail");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("opens");
  const QByteArray head = LargeFile(kLongWorkBytes + 12345);
  QTest::newRow("a NUL byte") << QByteArray("\x00", 1) << kNotText << false;
  QTest::newRow("a bad byte") << QByteArray("\x85\x40\r\n") << kReplaced.arg(head.size() + 1)
                              << true;
}

void LongWorkTest::largeOpenTellsWhatItRead() {
  QFETCH(QByteArray, tail);
  QFETCH(QString, message);
  QFETCH(bool, opens);
  WriteBytes(path("large.txt"), LargeFile(kLongWorkBytes + 12345) + tail);
  form_->textinput().setText(QStringLiteral("kept"));
  prompts_.fileNames.push_back(path("large.txt"));

  trigger("open");

  QCOMPARE(prompts_.shown, (QStringList{kOpenDialog, message}));
  if (opens)
    QCOMPARE(form_->textinput().text(), *ReadTextFile(path("large.txt")));
  else
    QCOMPARE(form_->textinput().text(), QStringLiteral("kept"));
}

// Every question and message that follows a large open's or save's long work
// shows with its progress dialog gone, and takes the user's keys: while a
// long work lasts, only its dialog takes input.
void LongWorkTest::largeOpenAndSaveAskWithNoProgressDialog_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QByteArray>("file");  // large.txt before the command; null for none
  QTest::addColumn<QString>("target");   // the file chosen
  QTest::addColumn<QList<Qt::Key>>("keys");
  QTest::addColumn<QStringList>("seen");
  QTest::addColumn<bool>("done");  // the box takes the file, or the file the box
  const QByteArray large = LargeFile(kLongWorkBytes + 12345);
  QByteArray guessed;  // ﾈｺ in code page 932 reads as Ⱥ in UTF-8
  while (guessed.size() <= kLongWorkBytes) guessed += "\xC8\xBA\r\n";
  const QList<Qt::Key> none;
  QTest::newRow("open: not text") << "open" << large + QByteArray(1, '\0') << "large.txt" << none
                                  << QStringList{kNotText} << false;
  QTest::newRow("open: replaced bytes")
      << "open" << large + "\x85\x40\r\n"
      << "large.txt" << none << QStringList{kReplaced.arg(large.size() + 1)} << true;
  QTest::newRow("open: guessed encoding")
      << "open" << guessed << "large.txt" << none << QStringList{kGuessed} << true;
  QTest::newRow("open: read error (the file cannot be opened)")
      << "open" << large << "large.txt" << none << QStringList{kReadError} << false;
  QTest::newRow("save: UTF-8, Yes by Return")
      << "save" << QByteArray() << "saved.txt" << none << QStringList{kUtf8Question} << true;
  QTest::newRow("save: UTF-8, No by Escape")
      << "save" << QByteArray() << "saved.txt" << QList<Qt::Key>{Qt::Key_Escape}
      << QStringList{kUtf8Question} << false;
  QTest::newRow("save: over a file, then UTF-8")
      << "save" << QByteArray("old") << "large.txt" << none
      << QStringList{kOverwriteQuestion, kUtf8Question} << true;
  QTest::newRow("save: write error (a folder that is a file)")
      << "save" << QByteArray("a file") << "large.txt/saved.txt" << none
      << QStringList{kUtf8Question, kWriteError} << false;
}

void LongWorkTest::largeOpenAndSaveAskWithNoProgressDialog() {
  QFETCH(QString, command);
  QFETCH(QByteArray, file);
  QFETCH(QString, target);
  QFETCH(QList<Qt::Key>, keys);
  QFETCH(QStringList, seen);
  QFETCH(bool, done);
  if (!file.isNull()) WriteBytes(path("large.txt"), file);
  MessageBoxPrompts prompts(form_.get());
  form_->findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts);
  prompts.fileNames.push_back(path(target));
  form_->textinput().setText(QStringLiteral("kept"));
  form_->outputtxt().setText(LargeText(kLongWorkLength + 99) + QStringLiteral("ゔ"));

  const QByteArray unreadable = QFile::encodeName(path(QStringLiteral("large.txt")));
  if (seen == QStringList{kReadError}) unopenable = unreadable.constData();

  const MessageBoxAnswerer answerer(*form_, {keys.begin(), keys.end()});
  trigger(command == "open" ? "open" : "hozon");
  unopenable = nullptr;

  QCOMPARE(answerer.seen, seen);
  if (command == "open")
    QCOMPARE(form_->textinput().text(),
             done ? *ReadTextFile(path("large.txt")) : QStringLiteral("kept"));
  else if (done)
    QVERIFY(ReadBytes(path(target)) ==
            EncodeUtf8(form_->outputtxt().text() + QStringLiteral("\r\n")));
  else
    QVERIFY(!QFile::exists(path(target)));
}

// A large file read again in another encoding goes the long way too: what
// that reading tells (here of a byte the file gained meanwhile) shows with the
// progress dialog gone, and one Ctrl+Z gives back what the open gave.
void LongWorkTest::largeReopenIsOneEditToldWithNoProgressDialog() {
  QByteArray guessed;  // ﾈｺ in code page 932 reads as Ⱥ in UTF-8
  while (guessed.size() <= kLongWorkBytes) guessed += "\xC8\xBA\r\n";
  WriteBytes(path("large.txt"), guessed);
  const QString opened = *ReadTextFile(path("large.txt"));
  MessageBoxPrompts prompts(form_.get());
  form_->findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts);
  prompts.fileNames.push_back(path("large.txt"));

  MessageBoxAnswerer answerer(*form_, {});
  answerer.clicks = {QStringLiteral("UTF-8 として開き直す")};
  bool changed = false;
  answerer.beforeAnswer = [&] {
    if (!std::exchange(changed, true)) WriteBytes(path("large.txt"), guessed + "\x85\x40");
  };
  trigger("open");

  QCOMPARE(answerer.seen, (QStringList{kGuessed, kReplaced.arg(guessed.size() + 1)}));
  QString reopened;
  for (qsizetype at = 0; at < guessed.size(); at += 4) reopened += QStringLiteral("\u023A\r\n");
  QCOMPARE(form_->textinput().text(), reopened + QStringLiteral("\uFFFD@\r\n"));
  undo("textinput");
  QCOMPARE(form_->textinput().text(), opened);
}

void LongWorkTest::largeConvertGivesTheInstantTextAndUndoes() {
  form_->textinput().setText(LargeText(kLongWorkLength + 4321));
  const QString input = form_->textinput().text();
  form_->outputtxt().setText(QStringLiteral("before"));

  convert();

  QCOMPARE(form_->outputtxt().text(), ConvertText(input));
  undo("outputtxt");
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("before"));
  QCOMPARE(form_->textinput().text(), input);
}

void LongWorkTest::largeSaveWritesTheInstantBytes_data() {
  QTest::addColumn<QString>("tail");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<bool>("utf8");
  QTest::newRow("code page 932") << QString() << QStringList{kSaveDialog} << false;
  QTest::newRow("ゔ at the end, Yes to UTF-8")
      << QStringLiteral("ゔ") << QStringList{kSaveDialog, kUtf8Question} << true;
  QTest::newRow("lone surrogate at the end, Yes to UTF-8 and to U+FFFD")
      << QString(QChar(0xDBFF)) << QStringList{kSaveDialog, kUtf8Question} << true;
}

void LongWorkTest::largeSaveWritesTheInstantBytes() {
  QFETCH(QString, tail);
  QFETCH(QStringList, shown);
  QFETCH(bool, utf8);
  const QString text = LargeText(kLongWorkLength + 99) + tail;
  form_->outputtxt().setText(text);
  const QString expectedText = form_->outputtxt().text() + QStringLiteral("\r\n");
  prompts_.fileNames.push_back(path("saved.txt"));
  prompts_.answers = {true, true};
  if (tail.endsWith(QChar(0xDBFF)))
    shown << QStringLiteral(
                 "question: 対のないサロゲート（U+DBFF）が 1 か所あります。\n"
                 "最初の箇所は %1 行目です。\n"
                 "「\uFFFD」に置き換えて UTF-8 で保存しますか？\n"
                 "「いいえ」なら保存しません。")
                 .arg(form_->outputtxt().text().count(u'\n') + 1);

  trigger("hozon");

  QCOMPARE(prompts_.shown, shown);
  const QByteArray saved = ReadBytes(path("saved.txt"));
  QVERIFY(saved == (utf8 ? EncodeUtf8(expectedText) : *EncodeCodePage932(expectedText)));
}

void LongWorkTest::largeSaveTellsWhyItFailed() {
  form_->outputtxt().setText(LargeText(kLongWorkLength + 99));
  prompts_.fileNames.push_back(path("missing/saved.txt"));

  trigger("hozon");

  QCOMPARE(prompts_.shown,
           (QStringList{kSaveDialog, QStringLiteral("message: ファイルの書き込みエラーです。"),
                        QStringLiteral("detail: 保存先のフォルダーがありません。")}));
}

// A box takes a large text in pieces of 2^18 code units: a CR LF or a
// surrogate pair cut by a piece's end would come out as two breaks or two
// lone surrogates. The text is ASCII but for them, so the conversion keeps it.
void LongWorkTest::piecesNeverSplitABreakOrAPair_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("open") << "open";
  QTest::newRow("convert") << "convert";
}

void LongWorkTest::piecesNeverSplitABreakOrAPair() {
  QFETCH(QString, command);
  constexpr qsizetype kPiece = qsizetype{1} << 18;
  // Lines of 64 code units, shifted by one: every piece's end falls inside a CR LF.
  QString text = QStringLiteral("a");
  while (text.size() < kLongWorkLength + kPiece) text += QString(62, u'a') + QStringLiteral("\r\n");
  for (qsizetype end = 2 * kPiece; end < text.size(); end += 2 * kPiece)
    text.replace(end - 1, 2, QStringLiteral("\U0001F600"));  // a pair across every other end
  text += QStringLiteral("\r\n");
  if (command == "open") {
    WriteBytes(path("pieces.txt"), text.toUtf8());
    prompts_.fileNames.push_back(path("pieces.txt"));
    trigger("open");
    QCOMPARE(form_->textinput().text().size(), text.size());
    QVERIFY(form_->textinput().text() == text);
  } else {
    form_->textinput().setText(text);
    convert();
    QCOMPARE(form_->outputtxt().text().size(), text.size());
    QVERIFY(form_->outputtxt().text() == text);
  }
}

// Cancelled at any step, by キャンセル or by Escape, or with the window
// closed, the open leaves the box as it was (the last step builds the box's
// new document: there is none to show).
void LongWorkTest::cancelledOpenKeepsTheInputBox_data() {
  QTest::addColumn<CancelBy>("by");
  QTest::addColumn<int>("from");
  QTest::newRow("キャンセル") << CancelBy::Button << 0;
  QTest::newRow("Escape") << CancelBy::Escape << 0;
  QTest::newRow("キャンセル as the document is built") << CancelBy::Button << 450;
  QTest::newRow("the window closed") << CancelBy::ClosingTheWindow << 0;
}

void LongWorkTest::cancelledOpenKeepsTheInputBox() {
  QFETCH(CancelBy, by);
  QFETCH(int, from);
  WriteBytes(path("slow.txt"), LargeFile(kSlowUnits));
  form_->textinput().setText(QStringLiteral("kept"));
  box("textinput")->moveCursor(QTextCursor::End);
  box("textinput")->setFocus();
  QTest::keyClicks(box("textinput"), QStringLiteral(" typed"));
  prompts_.fileNames.push_back(path("slow.txt"));

  const CancelWhenShown cancel(*form_, by, from);
  trigger("open");

  QVERIFY2(cancel.cancelled, "the open ended before its progress dialog showed itself");
  QCOMPARE(prompts_.shown, QStringList{kOpenDialog});
  QCOMPARE(form_->textinput().text(), QStringLiteral("kept typed"));
  undo("textinput");
  QCOMPARE(form_->textinput().text(), QStringLiteral("kept"));
}

// Cancelled while converting or while the output box takes the result, the
// conversion leaves both boxes as they were; a key that comes with the cancel
// (Ctrl+Z, which would undo in the box half filled) is dropped until the
// output box is put back.
void LongWorkTest::cancelledConvertKeepsTheOutputBox_data() {
  QTest::addColumn<CancelBy>("by");
  QTest::addColumn<int>("from");
  QTest::addColumn<bool>("keyWithIt");
  QTest::newRow("キャンセル") << CancelBy::Button << 0 << false;
  QTest::newRow("Escape") << CancelBy::Escape << 0 << false;
  QTest::newRow("Escape as the box fills, Ctrl+Z with it") << CancelBy::Escape << 250 << true;
}

void LongWorkTest::cancelledConvertKeepsTheOutputBox() {
  QFETCH(CancelBy, by);
  QFETCH(int, from);
  QFETCH(bool, keyWithIt);
  form_->textinput().setText(LargeText(kSlowUnits));
  const QString input = form_->textinput().text();
  form_->textinput().setSelStart(0);
  form_->textinput().setSelLength(static_cast<int>(input.size()));
  form_->outputtxt().setText(QStringLiteral("result"));
  box("outputtxt")->moveCursor(QTextCursor::End);
  box("outputtxt")->setFocus();
  QTest::keyClicks(box("outputtxt"), QStringLiteral(" fixed by hand"));

  const CancelWhenShown cancel(*form_, by, from, [&] {
    if (keyWithIt) QTest::keyClick(box("outputtxt"), Qt::Key_Z, Qt::ControlModifier);
  });
  convert();

  QVERIFY2(cancel.cancelled, "the conversion ended before its progress dialog showed itself");
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("result fixed by hand"));
  QVERIFY(!box("outputtxt")->document()->isRedoAvailable());
  QVERIFY(form_->textinput().text() == input);
  undo("outputtxt");
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("result"));
  QCOMPARE(prompts_.shown, QStringList{});
}

// The dialog is modal only once it shows: a key or a click in the window
// before that must neither edit the box being filled nor run a command.
void LongWorkTest::inputBeforeTheDialogShowsIsDropped() {
  form_->textinput().setText(LargeText(kLongWorkLength + 77));
  const QString input = form_->textinput().text();
  form_->outputtxt().setText(QStringLiteral("before"));
  bool sent = false;
  QTimer::singleShot(0, [&] {
    QTest::keyClicks(box("outputtxt"), QStringLiteral("typed"));
    QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    sent = true;
  });

  convert();

  QVERIFY2(sent, "the window's events did not run during the conversion");
  QCOMPARE(form_->outputtxt().text(), ConvertText(input));
  QCOMPARE(form_->textinput().text(), input);
}

// A sparse file a byte larger than a box can hold, which takes no room on
// the disk: refused whatever the memory.
void LongWorkTest::fileTooLargeIsToldBeforeReading() {
  QFile file(path("huge.txt"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  QVERIFY(file.resize(qint64{INT_MAX / 2} + 1));
  file.close();
  form_->textinput().setText(QStringLiteral("kept"));
  prompts_.fileNames.push_back(path("huge.txt"));

  trigger("open");

  QCOMPARE(prompts_.shown, (QStringList{kOpenDialog, kTooLarge}));
  QCOMPARE(form_->textinput().text(), QStringLiteral("kept"));
}

// A box counts in ints, and a file's byte (an LF) can count two: a file of
// half the largest int fits, a byte more does not.
void LongWorkTest::textBoxHoldsHalfOfAnInt() {
  QVERIFY(FitsInTextBox(INT_MAX / 2));
  QVERIFY(!FitsInTextBox(qint64{INT_MAX / 2} + 1));
}

// An address-space limit in a child process, a little above what it maps
// now: the command must say so and keep the boxes, not abort. The texts are
// larger than what the allocator ever takes from its own free memory (32 MB),
// so that each of their copies needs new memory; the room left decides which
// step fails: reading the box on the window's thread, or the work on the
// worker thread after it (whose failure comes back to the window's thread).
void LongWorkTest::memoryLimitIsToldNotAborted_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<qsizetype>("units");
  QTest::addColumn<qint64>("room");
  QTest::addColumn<QString>("message");
  constexpr qsizetype kUnits = qsizetype{17} << 20;
  constexpr qint64 kLittleRoom = qint64{4} << 20;
  constexpr qint64 kBoxCopy = 2 * kUnits + (qint64{16} << 20);  // one copy and a thread
  QTest::newRow("open: the size is checked first")
      << "open" << qsizetype{kLongWorkLength / 2} << kLittleRoom << kTooLarge;
  QTest::newRow("convert, reading the box") << "convert" << kUnits << kLittleRoom << kOutOfMemory;
  QTest::newRow("convert, in the worker") << "convert" << kUnits << kBoxCopy << kOutOfMemory;
  QTest::newRow("save, reading the box") << "save" << kUnits << kLittleRoom << kOutOfMemory;
  QTest::newRow("save, in the worker") << "save" << kUnits << kBoxCopy << kOutOfMemory;
}

void LongWorkTest::memoryLimitIsToldNotAborted() {
#ifdef YAMIKAZE_ADDRESS_SANITIZER
  QSKIP("AddressSanitizer maps terabytes: an address-space limit cannot hold under it");
#endif
  QFETCH(QString, command);
  QFETCH(qsizetype, units);
  QFETCH(qint64, room);
  QFETCH(QString, message);
  WriteBytes(path("in.txt"), *EncodeCodePage932(LargeText(units)));

  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LONG_WORK_TEST_CHILD"), command);
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {dir_->path(), QString::number(room), message});
  QVERIFY(child.waitForFinished(yamikaze::testing::WaitCeilingMs()));
  QVERIFY2(child.exitStatus() == QProcess::NormalExit,
           "the command aborted under the memory limit");
  QVERIFY2(child.exitCode() != 2, "the limit could not be set");
  QVERIFY2(child.exitCode() != 1, "the command did not tell that memory ran out");
  QVERIFY2(child.exitCode() != 3, "the command changed a box");
  QCOMPARE(child.exitCode(), 0);
  if (command == "save") QVERIFY(!QFile::exists(path("out.txt")));
}

// The child: a window of its own in a process of its own (a fork would
// inherit the painting threads of the parent without their threads), its
// boxes filled from in.txt, then the command under the limit.
int RunUnderMemoryLimit(const QString& command, const QStringList& arguments) {
  const QDir dir(arguments.value(1));
  const qint64 room = arguments.value(2).toLongLong();
  const QString message = arguments.value(3);
  Form1 form;
  ScriptedPrompts prompts;
  form.findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts);
  form.show();
  const QString text = *ReadTextFile(dir.filePath(QStringLiteral("in.txt")));
  form.textinput().setText(text);
  form.outputtxt().setText(command == "save" ? text : QStringLiteral("output"));
  const QString input = form.textinput().text();
  const QString output = form.outputtxt().text();
  QCoreApplication::processEvents();
  prompts.fileNames.push_back(dir.filePath(command == "open" ? "in.txt" : "out.txt"));

  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 2;
  const qint64 mapped = statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
  const rlimit limit{rlim_t(mapped + room), RLIM_INFINITY};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
  if (command == "open") form.findChild<QAction*>(QStringLiteral("open"))->trigger();
  if (command == "convert") form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  if (command == "save") form.findChild<QAction*>(QStringLiteral("hozon"))->trigger();
  const bool told = prompts.shown.contains(message);
  ::setrlimit(RLIMIT_AS, &kNoLimit);  // for the comparisons
  const bool kept = form.outputtxt().text() == output && form.textinput().text() == input;
  return told && kept ? 0 : told ? 3 : 1;
}

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QString child = qEnvironmentVariable("LONG_WORK_TEST_CHILD");
  if (!child.isEmpty()) return RunUnderMemoryLimit(child, QCoreApplication::arguments());
  LongWorkTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "long_work_test.moc"
