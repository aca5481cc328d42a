// 変換 and 消去 replace a box's text as one edit of the box's own, so that
// Ctrl+Z in that box brings back what was there, edits by hand included, and
// the redo key puts the replacement back. Driven through the real window's
// keys and buttons.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "shown_form1.h"
#include "text_box.h"

class UndoTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = ShowForm1(); }
  void cleanup() { form_.reset(); }

  void convertCanBeUndone_data();
  void convertCanBeUndone();
  void eachConversionIsOneStep();
  void clearCanBeUndone();
  void convertKeepsTheInputBoxHistory();

 private:
  QPlainTextEdit* box(const char* name) { return Child<QPlainTextEdit>(*form_, name); }
  void type(const char* name, const QString& text) {
    box(name)->setFocus();
    QTest::keyClicks(box(name), text);
  }
  void undo(const char* name) { QTest::keyClick(box(name), Qt::Key_Z, Qt::ControlModifier); }
  void redo(const char* name) {
    QTest::keyClick(box(name), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  }
  void enter(const char* name) { QTest::keyClick(box(name), Qt::Key_Return); }

  std::unique_ptr<Form1> form_;
};

// A stray Enter in the output box converts again over the hand-made result;
// Ctrl+Z there brings the result back, line breaks and all.
void UndoTest::convertCanBeUndone_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("edited");
  QTest::addColumn<QString>("converted");

  QTest::newRow("one line") << QStringLiteral("よろしく") << QStringLiteral("fixed by hand")
                            << QStringLiteral("夜露死苦");
  QTest::newRow("over an empty output box")
      << QStringLiteral("ミルキー") << QString() << QStringLiteral("魅婁鬼威");
  QTest::newRow("to an empty result") << QString() << QStringLiteral("keep me") << QString();
}

void UndoTest::convertCanBeUndone() {
  QFETCH(QString, input);
  QFETCH(QString, edited);
  QFETCH(QString, converted);
  form_->textinput().setText(input);
  type("outputtxt", edited);

  enter("outputtxt");
  QCOMPARE(form_->outputtxt().text(), converted);

  undo("outputtxt");
  QCOMPARE(form_->outputtxt().text(), edited);
  QCOMPARE(form_->textinput().text(), input);

  redo("outputtxt");
  QCOMPARE(form_->outputtxt().text(), converted);
}

void UndoTest::eachConversionIsOneStep() {
  form_->textinput().setText(QStringLiteral("よろしく"));
  enter("textinput");
  form_->textinput().setText(QStringLiteral("ミルキー\r\nケンカジョウトウ"));
  enter("textinput");
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("魅婁鬼威\r\n喧嘩上等"));

  undo("outputtxt");
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("夜露死苦"));
  undo("outputtxt");
  QCOMPARE(form_->outputtxt().text(), QString());
}

void UndoTest::clearCanBeUndone() {
  form_->outputtxt().setText(QStringLiteral("結果"));
  form_->textinput().setText(QStringLiteral("よろしく"));
  box("textinput")->moveCursor(QTextCursor::End);
  type("textinput", QStringLiteral(" yo"));
  QTest::keyClick(box("textinput"), Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClicks(box("textinput"), QStringLiteral("line 2"));
  const QString typed = form_->textinput().text();
  QCOMPARE(typed, QStringLiteral("よろしく yo\r\nline 2"));

  Child<QPushButton>(*form_, "Command2")->click();
  QCOMPARE(form_->textinput().text(), QString());
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("結果"));

  undo("textinput");
  QCOMPARE(form_->textinput().text(), typed);
}

// Converting reads the input box and changes nothing of it: its own undo
// still takes back the last thing typed there.
void UndoTest::convertKeepsTheInputBoxHistory() {
  form_->textinput().setText(QStringLiteral("ヨロシク"));
  box("textinput")->moveCursor(QTextCursor::End);
  type("textinput", QStringLiteral("ABC"));
  enter("textinput");
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("夜露死苦ABC"));

  undo("textinput");
  QCOMPARE(form_->textinput().text(), QStringLiteral("ヨロシク"));
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("夜露死苦ABC"));
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
