// The convert and clear commands, and how the program ends.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "shown_form1.h"
#include "text_box.h"

namespace {

// Runs the event loop as the program does, until it quits or the time is up.
// Returns whether the program quit.
bool RunUntilQuit(int timeoutMs = 5000) {
  // Code 1 tells running out of time from an ordinary quit, for which exec() returns 0.
  QTimer::singleShot(timeoutMs, [] { QCoreApplication::exit(1); });
  // exec() blocks, so whatever is to end the program must be queued on a timer before this
  // function is called.
  return QApplication::exec() == 0;
}

}  // namespace

class Form1CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = ShowForm1(); }
  void cleanup() { form_.reset(); }

  void convert_data();
  void convert();
  void convertTwiceGivesTheSameOutput();
  void clearEmptiesTheInputOnly();
  void endClosesEveryWindowAndQuits();
  void closingForm1LeavesAnOpenWindowRunning();

 private:
  // Presses the button directly, without a key or mouse event, so the result does not depend on
  // which widget has the focus.
  void click(const char* button) { Child<QPushButton>(*form_, button)->click(); }
  std::unique_ptr<Form1> form_;
};

// "output" is what the output box holds before the click, "expected" what it holds after. Rows
// with an old output show that the result replaces it instead of being added to it.
void Form1CommandsTest::convert_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("expected");
  QTest::newRow("replaces an empty output") << "よろしく"
                                            << ""
                                            << "夜露死苦";
  QTest::newRow("replaces the user's edits") << "ミルキー"
                                             << "書き直した"
                                             << "魅婁鬼威";
  // An empty input is converted too: the earlier result goes away instead of staying.
  QTest::newRow("empty input, empty output") << ""
                                             << "前の結果"
                                             << "";
  QTest::newRow("CR LF kept") << "よろしく\r\nケンカジョウトウ\r\n"
                              << ""
                              << "夜露死苦\r\n喧嘩上等\r\n";
  QTest::newRow("empty lines kept") << "\r\n\r\nよろしく"
                                    << ""
                                    << "\r\n\r\n夜露死苦";
  QTest::newRow("other text in its place") << "ABC漢字 123"
                                           << ""
                                           << "ABC漢字 123";
}

void Form1CommandsTest::convert() {
  QFETCH(QString, input);
  QFETCH(QString, output);
  form_->textinput().setText(input);
  form_->outputtxt().setText(output);

  click("Command1");

  QTEST(form_->outputtxt().text(), "expected");
  QCOMPARE(form_->textinput().text(), input);
}

// The second click must start from the input box again. The last comparison makes sure that the
// two equal outputs are a real conversion and not, say, two empty texts.
void Form1CommandsTest::convertTwiceGivesTheSameOutput() {
  form_->textinput().setText(QStringLiteral("ぼうそうぞく"));
  click("Command1");
  const QString first = form_->outputtxt().text();
  click("Command1");
  QCOMPARE(form_->outputtxt().text(), first);
  QCOMPARE(first, QStringLiteral("暴走族"));
}

void Form1CommandsTest::clearEmptiesTheInputOnly() {
  form_->textinput().setText(QStringLiteral("よろしく"));
  click("Command1");
  click("Command2");
  QCOMPARE(form_->textinput().text(), QString());
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("夜露死苦"));
}

// A plain top-level widget stands in for a help window.
void Form1CommandsTest::endClosesEveryWindowAndQuits() {
  QWidget helpWindow;
  helpWindow.show();
  // With no delay the timer fires once exec() is running. form_ is its context object, so the call
  // is dropped if the window is gone by then.
  QTimer::singleShot(0, form_.get(), [this] { Child<QAction>(*form_, "end")->trigger(); });

  QVERIFY(RunUntilQuit());
  QVERIFY(!form_->isVisible());
  QVERIFY(!helpWindow.isVisible());
}

// Qt quits when the last visible top-level window closes. The main window closes first; about 100
// ms later the other one is checked and closed too, which ends the loop.
void Form1CommandsTest::closingForm1LeavesAnOpenWindowRunning() {
  QWidget helpWindow;
  helpWindow.show();
  bool ranOn = false;
  QTimer::singleShot(0, form_.get(), [this] { form_->close(); });  // as by the close box
  // If closing the main window had ended the program, exec() would have returned before this ran
  // and ranOn would still be false.
  QTimer::singleShot(100, &helpWindow, [&] {
    ranOn = helpWindow.isVisible();
    helpWindow.close();
  });

  QVERIFY(RunUntilQuit());
  QVERIFY(!form_->isVisible());
  QVERIFY(ranOn);
}

QTEST_MAIN(Form1CommandsTest)
#include "form1_commands_test.moc"
