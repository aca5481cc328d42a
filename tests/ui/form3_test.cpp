// The usage window's text and its read-only box, opened from the main window's
// help menu as the user opens it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "form1.h"
#include "form3.h"
#include "text_box.h"

// Checks the usage window's wording line by line, and that keys pressed in its box neither change
// the text nor reach the main window's edit shortcuts. Before each test and data row, init() shows
// the main window, gives its input box and the clipboard known contents, and opens the usage
// window through the menu item. The key tests then type into the usage box and compare both
// windows and the clipboard with those starting values. cleanup() closes the one window, deletes
// the other and waits until the usage window is gone, so that no row meets a window of the row
// before.
class Form3Test : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void usageText_data();
  void usageText();
  void usageTextIsFourteenLinesEachEndedByCrLf();
  void refusesEveryChange_data();
  void refusesEveryChange();
  void copiesItsSelectionWithItsOwnCtrlC();

 private:
  QPlainTextEdit* box() const { return usage_->Text1().widget(); }

  // Owned by the test: made in init(), deleted in cleanup().
  Form1* form1_ = nullptr;
  // Not owned: the window is deleted after closing, and QPointer turns null by itself when that
  // happens.
  QPointer<Form3> usage_;
};

namespace {

// The main window holds a selection in its input box, ろし, so that any of
// its edit shortcuts that fired would show in that box or on the clipboard.
const QString kInput = QStringLiteral("よろしく");
// Start 1 skips よ and length 2 takes ろし, leaving く out. Selecting all would give 0 and 4 instead,
// so it could not go unnoticed.
constexpr int kInputSelStart = 1;
constexpr int kInputSelLength = 2;
const QString kClipboard = QStringLiteral("クリップボード");

// The menu item hands back no pointer, so the window is looked for among the top-level ones.
// Hidden ones are passed over, as a closed window may still be waiting for its deletion.
Form3* OpenUsageWindow() {
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows)
    if (auto* form3 = qobject_cast<Form3*>(window); form3 && form3->isVisible()) return form3;
  return nullptr;
}

}  // namespace

void Form3Test::init() {
  form1_ = new Form1;
  form1_->show();
  QVERIFY(QTest::qWaitForWindowActive(form1_));
  // The text goes in first, since the selection counts positions in it.
  form1_->textinput().setText(kInput);
  form1_->textinput().setSelStart(kInputSelStart);
  form1_->textinput().setSelLength(kInputSelLength);
  QGuiApplication::clipboard()->setText(kClipboard);

  form1_->findChild<QAction*>(QStringLiteral("tukaikata"))->trigger();
  usage_ = OpenUsageWindow();
  QVERIFY(usage_);
  QVERIFY(QTest::qWaitForWindowActive(usage_));
  // Without the focus in the box, the key presses of the tests would not show what a user's would
  // do.
  QCOMPARE(QApplication::focusWidget(), box());
}

void Form3Test::cleanup() {
  // Null when init() failed before the window was found.
  if (usage_) usage_->close();
  delete form1_;
  QTRY_VERIFY(usage_.isNull());  // closing discards it
}

void Form3Test::usageText_data() {
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("expected");
  QTest::newRow("title, a half-width space before Ver")
      << 1 << QStringLiteral("■暴走族風文字列作成支援ソフト「ヤミカゼ\u0020Ver1.01」の使い方");
  QTest::newRow("first step") << 2
                              << QStringLiteral("・まず、上のますに変換したい言葉を入力します。");
  QTest::newRow("second step") << 3 << QStringLiteral("・次に、「変換！」ボタンを押します。");
  QTest::newRow("third step, first half")
      << 4
      << QStringLiteral("・すると、入力した文字列のうち、ひらがな・カタカナ・半角カタカナ部分");
  QTest::newRow("third step, second half")
      << 5 << QStringLiteral("が暴走族風に変換されて出てきます。");
  QTest::newRow("example, half-width ( and full-width ）")
      << 6 << QStringLiteral("\u0028例\uFF09変換前：ミルキー");
  QTest::newRow("sixteen half-width spaces and the arrow")
      << 7 << QString(16, QChar(u' ')) + QStringLiteral("↓");
  QTest::newRow("two ideographic spaces, one half-width space")
      << 8 << QStringLiteral("\u3000\u3000\u0020変換後：魅婁鬼威");
  QTest::newRow("saving, broken inside 保存")
      << 9
      << QStringLiteral("・文字列をその場で編集した後、「ファイル」メニューの「名前をつけて保");
  QTest::newRow("saving, after the break") << 10 << QStringLiteral("存」を押すと保存できます。");
  QTest::newRow("empty line") << 11 << QString();
  QTest::newRow("credits: environment") << 12 << QStringLiteral("○開発環境：C++ と Qt");
  QTest::newRow("credits: history")
      << 13 << QStringLiteral("○履歴：2026年12月22日\u3000Ver1.01 初版");
  QTest::newRow("credits: author") << 14 << QStringLiteral("○作者：ヤミカゼ開発チーム");
}

void Form3Test::usageText() {
  QFETCH(int, line);
  QFETCH(QString, expected);
  const QStringList lines = usage_->Text1().text().split(QStringLiteral("\r\n"));
  // The text ends with CRLF, so splitting leaves an empty part after the last line: 14 lines give
  // 15 parts. The test line < size therefore also shows that the line has its CRLF.
  QVERIFY(line < lines.size());
  QCOMPARE(lines.at(line - 1), expected);
}

void Form3Test::usageTextIsFourteenLinesEachEndedByCrLf() {
  const QString text = usage_->Text1().text();
  QVERIFY(text.endsWith(QStringLiteral("\r\n")));
  // With 14 pairs and 14 of each character, no CR or LF stands outside a pair.
  QCOMPARE(text.count(QStringLiteral("\r\n")), 14);
  QCOMPARE(text.count(u'\r'), 14);  // no lone CR or LF
  QCOMPARE(text.count(u'\n'), 14);
}

// Each row: keys pressed in the usage text after selecting its first line.
void Form3Test::refusesEveryChange_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::newRow("typing") << QKeySequence(Qt::Key_A);
  // A standard key stands for the platform's own shortcut, here and in the cut row.
  QTest::newRow("paste") << QKeySequence(QKeySequence::Paste);
  QTest::newRow("cut") << QKeySequence(QKeySequence::Cut);
  QTest::newRow("delete") << QKeySequence(Qt::Key_Delete);
  QTest::newRow("backspace") << QKeySequence(Qt::Key_Backspace);
  QTest::newRow("enter") << QKeySequence(Qt::Key_Return);
  QTest::newRow("ctrl+enter") << QKeySequence(Qt::CTRL | Qt::Key_Return);
  // Changes no text by itself; the row is there for the main window's selection, which its own
  // select-all shortcut would alter.
  QTest::newRow("select all") << QKeySequence(Qt::CTRL | Qt::Key_A);
}

void Form3Test::refusesEveryChange() {
  QFETCH(QKeySequence, keys);
  const QString before = usage_->Text1().text();
  // Selects from the caret to the end of the line, so that cut, delete and typing have something
  // to remove.
  QTest::keyClick(box(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keySequence(box(), keys);
  QCOMPARE(usage_->Text1().text(), before);
  // None of the main window's shortcuts acted on its input box.
  QCOMPARE(form1_->textinput().text(), kInput);
  QCOMPARE(form1_->textinput().selStart(), kInputSelStart);
  QCOMPARE(form1_->textinput().selLength(), kInputSelLength);
  // The cut row needs this as well: in the read-only box, cut must not even copy the selection.
  QCOMPARE(QGuiApplication::clipboard()->text(), kClipboard);
}

void Form3Test::copiesItsSelectionWithItsOwnCtrlC() {
  // The caret starts at the start of the text; select the title by keyboard.
  QCOMPARE(usage_->Text1().selStart(), 0);
  QTest::keyClick(box(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier);
  // Shift+End stops before the line end, so no CRLF is copied. Had the main window's copy shortcut
  // fired instead, ろし would be here.
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QStringLiteral("■暴走族風文字列作成支援ソフト「ヤミカゼ Ver1.01」の使い方"));
  QCOMPARE(form1_->textinput().selLength(), kInputSelLength);
}

QTEST_MAIN(Form3Test)
#include "form3_test.moc"
