// The edit menu's commands on the input box and the system clipboard, run
// from their menu items.
#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include "shown_form1.h"
#include "text_box.h"

// Triggers the edit menu's items by object name and checks what they leave in the input box, its
// selection and the clipboard. QTest calls init and cleanup around each data row, so a row starts
// with a new form, while the system clipboard outlives the form and is set by the tests that
// depend on its old content. Positions and lengths count UTF-16 code units, and a line break
// counts as two, CR and LF.
class EditCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = ShowForm1(); }
  void cleanup() { form_.reset(); }

  void commands_data();
  void commands();
  void pasteWithoutTextOnTheClipboard_data();
  void pasteWithoutTextOnTheClipboard();
  void cutThenPasteGivesTheTextBack();
  void selectAllCountsCodeUnits_data();
  void selectAllCountsCodeUnits();
  void outputBoxIsNeverTouched();

 private:
  void run(const char* action) { Child<QAction>(*form_, action)->trigger(); }
  std::unique_ptr<Form1> form_;
};

void EditCommandsTest::commands_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("input");
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("selLength");
  QTest::addColumn<QString>("expectedInput");
  QTest::addColumn<QString>("expectedClipboard");

  const QString old = QStringLiteral("前のテキスト");
  // The selection starts at 1 and covers 2 units, so ろし goes to the clipboard and よ and く remain.
  QTest::newRow("cut") << "kiritori"
                       << "よろしく" << 1 << 2 << "よく"
                       << "ろし";
  // With nothing selected the clipboard does not keep 前のテキスト: the empty selection replaces it.
  QTest::newRow("cut, empty selection empties the clipboard") << "kiritori"
                                                              << "よろしく" << 1 << 0 << "よろしく"
                                                              << "";
  // The three selected units are あ, CR and LF; the clipboard's text is expected to hold the line
  // break as a single LF.
  QTest::newRow("cut over a line break") << "kiritori"
                                         << "あ\r\nい" << 0 << 3 << "い"
                                         << "あ\n";
  QTest::newRow("copy") << "kopii"
                        << "よろしく" << 1 << 2 << "よろしく"
                        << "ろし";
  QTest::newRow("copy, empty selection empties the clipboard") << "kopii"
                                                               << "よろしく" << 2 << 0 << "よろしく"
                                                               << "";
  // U+20B9F takes two UTF-16 units, so a length of 2 from position 1 selects just this character.
  QTest::newRow("copy a surrogate pair") << "kopii"
                                         << "a\U00020B9Fb" << 1 << 2 << "a\U00020B9Fb"
                                         << "\U00020B9F";
  QTest::newRow("paste replaces the selection")
      << "haritsuke"
      << "よろしく" << 1 << 2 << "よ前のテキストく" << old;
  QTest::newRow("paste at the caret") << "haritsuke"
                                      << "よろしく" << 4 << 0 << "よろしく前のテキスト" << old;
  // In the delete rows the last column is the old clipboard text, because delete must not touch
  // the clipboard.
  QTest::newRow("delete") << "sakujo"
                          << "よろしく" << 1 << 2 << "よく" << old;
  QTest::newRow("delete a line break") << "sakujo"
                                       << "あ\r\nい" << 1 << 2 << "あい" << old;
  // With an empty selection the command does not take the character after the caret, as the Delete
  // key would.
  QTest::newRow("delete, empty selection removes nothing")
      << "sakujo"
      << "よろしく" << 1 << 0 << "よろしく" << old;
  QTest::newRow("delete on an empty box") << "sakujo"
                                          << "" << 0 << 0 << "" << old;
}

void EditCommandsTest::commands() {
  QFETCH(QString, action);
  QFETCH(QString, input);
  QFETCH(int, selStart);
  QFETCH(int, selLength);
  // A known text goes in first, so that the checks can tell an emptied clipboard from one left
  // alone.
  QGuiApplication::clipboard()->setText(QStringLiteral("前のテキスト"));
  form_->textinput().setText(input);
  form_->textinput().setSelStart(selStart);
  form_->textinput().setSelLength(selLength);

  run(qPrintable(action));

  QTEST(form_->textinput().text(), "expectedInput");
  QTEST(QGuiApplication::clipboard()->text(), "expectedClipboard");
}

void EditCommandsTest::pasteWithoutTextOnTheClipboard_data() {
  QTest::addColumn<bool>("picture");
  QTest::newRow("empty clipboard") << false;
  QTest::newRow("only a picture") << true;
}

// Paste with no text to paste removes the selection and inserts nothing.
void EditCommandsTest::pasteWithoutTextOnTheClipboard() {
  QFETCH(bool, picture);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  if (picture) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    clipboard->setImage(image);
  }
  const QMimeData* held = clipboard->mimeData();
  // Checks the precondition before the paste; mimeData() may be null, which counts as no text
  // here.
  QVERIFY(!held || !held->hasText());
  form_->textinput().setText(QStringLiteral("よろしく"));
  form_->textinput().setSelStart(1);
  form_->textinput().setSelLength(2);

  run("haritsuke");

  QCOMPARE(form_->textinput().text(), QStringLiteral("よく"));
}

// The clipboard holds line breaks as LF, as the cut row above shows, so paste has to turn them
// back into CR LF for the texts to match.
void EditCommandsTest::cutThenPasteGivesTheTextBack() {
  const QString text = QStringLiteral("一行目\r\n二行目\r\n");
  form_->textinput().setText(text);
  run("subete");
  run("kiritori");
  QCOMPARE(form_->textinput().text(), QString());
  run("haritsuke");
  QCOMPARE(form_->textinput().text(), text);
}

void EditCommandsTest::selectAllCountsCodeUnits_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("length");
  QTest::newRow("empty box") << "" << 0;
  QTest::newRow("CR LF counts two") << "あ\r\nい" << 4;
  QTest::newRow("surrogate pair counts two") << "\U0001F600" << 2;
  // a 1, CR LF 2, the emoji 2, b 1 and CR LF 2 make 8.
  QTest::newRow("line breaks and surrogate pairs") << "a\r\n\U0001F600b\r\n" << 8;
}

void EditCommandsTest::selectAllCountsCodeUnits() {
  QFETCH(QString, text);
  form_->textinput().setText(text);
  // Moves the start away from 0, so that the check below shows select all setting it.
  form_->textinput().setSelStart(1);
  run("subete");
  QCOMPARE(form_->textinput().selStart(), 0);
  QTEST(form_->textinput().selLength(), "length");
  QCOMPARE(form_->textinput().selText(), text);
}

// With the focus and a selection in the output box, every edit command works
// on the input box and leaves the output box as it was.
void EditCommandsTest::outputBoxIsNeverTouched() {
  QPlainTextEdit* output = Child<QPlainTextEdit>(*form_, "outputtxt");
  form_->outputtxt().setText(QStringLiteral("出力"));
  form_->outputtxt().setSelStart(0);
  form_->outputtxt().setSelLength(2);
  output->setFocus();
  form_->textinput().setText(QStringLiteral("入力"));
  form_->textinput().setSelStart(0);
  form_->textinput().setSelLength(1);

  run("kopii");
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("入"));
  // Cut takes 入 and leaves 力, paste puts 入 back, delete then finds no selection and removes
  // nothing, and select all covers both characters. The input box therefore ends with its first
  // text and a length of 2.
  for (const char* action : {"kiritori", "haritsuke", "sakujo", "subete"}) run(action);

  QCOMPARE(form_->textinput().text(), QStringLiteral("入力"));
  QCOMPARE(form_->textinput().selLength(), 2);
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("出力"));
  QCOMPARE(form_->outputtxt().selText(), QStringLiteral("出力"));
}

QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
