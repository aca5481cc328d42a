// Every message and question of the window, shown in the program's own
// message box: each line of it fits the box's width, at the font the box
// shows it in and at the window's (ＭＳ ゴシック 12), so that the box never
// breaks a line inside a word. Counts and positions take ten digits, the
// widest a file the program can hold gives. The screen is a desktop's
// (desktop_screen.json), where Qt lets a box grow to 500 pixels before it
// breaks lines. A notice's reopen buttons show their whole caption, and the
// box with all of them stays on the screen.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "fonts.h"
#include "out_of_memory.h"
#include "prompts.h"
#include "when_modal.h"

namespace {

using yamikaze::testing::WhenModal;

const QString kUtf8Question = QStringLiteral(
    "ゔ や絵文字など、Shift_JIS にない文字があります。\n"
    "UTF-8 で保存しますか？\n"
    "「いいえ」なら保存しません。");

QString GuessNotice(const QString& encoding, const QString& other) {
  return QStringLiteral(
             "このファイルは %1 とも %2 とも読めます。\n"
             "%1 として読み込みました。")
      .arg(encoding, other);
}

const QString kWidestLoneSurrogateQuestion = QStringLiteral(
    "対のないサロゲート（U+DBFF）が 4294967295 か所あります。\n"
    "最初の箇所は 4294967295 行目です。\n"
    "「\uFFFD」に置き換えて UTF-8 で保存しますか？\n"
    "「いいえ」なら保存しません。");

const QString kWidestReplacedNotice = QStringLiteral(
    "読み取れないバイトが 4294967295 か所あります。\n"
    "「\uFFFD」に置き換えて読み込みました。\n"
    "最初の箇所は、先頭から 4294967295 バイト目です。");

// The lines of the message the box shows wider than its text's room, each
// with its width and the room; empty when every line fits.
QStringList LinesTooWide(const QMessageBox& box) {
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) qFatal("the message box has no label");
  const int room = label->contentsRect().width();
  QStringList tooWide;
  for (const QString& line : label->text().split(u'\n')) {
    const int width = label->fontMetrics().horizontalAdvance(line);
    if (width > room) tooWide << QStringLiteral("%1 (%2 px in %3)").arg(line).arg(width).arg(room);
  }
  if (tooWide.isEmpty() && label->wordWrap()) tooWide << QStringLiteral("(the box breaks lines)");
  return tooWide;
}

// The box's buttons whose caption is cut, and the box itself when it is
// wider than the screen; empty when all is whole.
QStringList ButtonsCut(const QMessageBox& box) {
  QStringList cut;
  for (const QPushButton* button : box.findChildren<QPushButton*>()) {
    const int width = button->fontMetrics().horizontalAdvance(button->text());
    if (button->width() < button->sizeHint().width() || button->contentsRect().width() < width)
      cut << QStringLiteral("%1 (%2 px in %3)").arg(button->text()).arg(width).arg(button->width());
  }
  const int screen = box.screen()->availableGeometry().width();
  if (box.frameGeometry().width() > screen)
    cut << QStringLiteral("the box (%1 px on %2)").arg(box.frameGeometry().width()).arg(screen);
  return cut;
}

// The reopen buttons; a notice offers two at most, the file being read in
// the third.
const QStringList kEveryReopen{QStringLiteral("UTF-8 として開き直す"),
                               QStringLiteral("Shift_JIS として開き直す"),
                               QStringLiteral("EUC-JP として開き直す")};

}  // namespace

class MessageBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyLineFitsTheBox_data();
  void everyLineFitsTheBox();
};

void MessageBoxesTest::everyLineFitsTheBox_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("question");
  QTest::addColumn<bool>("windowFont");
  QTest::addColumn<QStringList>("choices");  // the buttons beside OK

  struct Shown {
    const char* name;
    QString text;
    bool question;
    QStringList choices = {};
  };
  const Shown shown[] = {
      {"read error", QStringLiteral("ファイルの読み出しエラーです"), false},
      {"write error", QStringLiteral("ファイルの書き込みエラーです。"), false},
      {"overwrite question", QStringLiteral("既存のファイルに上書きしますか？"), true},
      {"UTF-8 question", kUtf8Question, true},
      {"lone surrogate question", kWidestLoneSurrogateQuestion, true},
      {"not a text", QStringLiteral("テキストファイルではないため、開けません。"), false},
      {"too large", QStringLiteral("このファイルは大きすぎるため開けません。"), false},
      {"out of memory", kOutOfMemory.toString(), false},
      {"guessed Shift_JIS over EUC-JP",
       GuessNotice(QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP")), false},
      {"guessed EUC-JP over Shift_JIS",
       GuessNotice(QStringLiteral("EUC-JP"), QStringLiteral("Shift_JIS")), false},
      {"guessed UTF-8 over Shift_JIS",
       GuessNotice(QStringLiteral("UTF-8"), QStringLiteral("Shift_JIS")), false},
      {"replaced bytes", kWidestReplacedNotice, false},
      {"guessed and replaced",
       GuessNotice(QStringLiteral("EUC-JP"), QStringLiteral("Shift_JIS")) + u'\n' +
           kWidestReplacedNotice,
       false},
      // The widest notice with the widest pair of buttons.
      {"replaced bytes, two reopen buttons", kWidestReplacedNotice, false, kEveryReopen.mid(1)},
      {"guessed, two reopen buttons",
       GuessNotice(QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP")), false,
       QStringList{kEveryReopen[0], kEveryReopen[2]}},
  };
  for (const Shown& one : shown) {
    QTest::addRow("%s, the box's font", one.name)
        << one.text << one.question << false << one.choices;
    QTest::addRow("%s, the window's font", one.name)
        << one.text << one.question << true << one.choices;
  }
}

void MessageBoxesTest::everyLineFitsTheBox() {
  QFETCH(QString, text);
  QFETCH(bool, question);
  QFETCH(bool, windowFont);
  QFETCH(QStringList, choices);
  const QFont boxFont = QApplication::font();
  if (windowFont) QApplication::setFont(GothicFont(12));

  QWidget window;
  DialogPrompts prompts(&window);
  QStringList tooWide;
  QString shownText;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) qFatal("the modal window is no message box");
    shownText = box->text();
    tooWide = LinesTooWide(*box) + ButtonsCut(*box);
    box->done(QMessageBox::No);
  });
  if (question)
    prompts.ask(text);
  else if (!choices.isEmpty())
    prompts.tellWithChoices(text, choices);
  else
    prompts.tell(text);
  QApplication::setFont(boxFont);

  QCOMPARE(shownText, text);
  QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QStringLiteral("; "))));
}

QTEST_MAIN(MessageBoxesTest)
#include "message_boxes_test.moc"
