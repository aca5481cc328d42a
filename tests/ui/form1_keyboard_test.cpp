// The main window's keys: Enter presses the default button, Ctrl+Enter breaks
// a line, the edit shortcuts belong to the window, Tab walks the tab order.
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "shown_form1.h"
#include "text_box.h"

namespace {

// Every row starts from these: the input box holds よろしく with ろし selected,
// the output box WXYZ with XY selected, the clipboard クリップ.
const QString kInput = QStringLiteral("よろしく");
const QString kOutput = QStringLiteral("WXYZ");
const QString kClip = QStringLiteral("クリップ");
// Positions count from 0, so 1 and 2 select the middle two of four characters. One character stays
// on either side, which shows exactly what a cut or a paste replaced.
constexpr int kSelStart = 1;
constexpr int kSelLength = 2;

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

}  // namespace

// Lets a QVariant, and so a test data column, hold a Key. It has to stand outside the namespace
// and before the first use of Key as a column type.
Q_DECLARE_METATYPE(Key)

class Form1KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { form_.reset(); }

  void keys_data();
  void keys();
  void tabOrder_data();
  void tabOrder();
  void deleteKeyWithCaretOnly_data();
  void deleteKeyWithCaretOnly();
  void shortcutOfAnAddedCommandReachesIt_data();
  void shortcutOfAnAddedCommandReachesIt();
  void composingTextIsLeftToTheInputMethod();
  void accessKeysOpenMenus_data();
  void accessKeysOpenMenus();

 private:
  std::unique_ptr<Form1> form_;
};

// The order matters: the text goes in before the selection, which replacing the text would lose,
// and the start is set before the length, because setting the start leaves nothing selected. The
// clipboard outlives the window, so it is set anew for every row.
void Form1KeyboardTest::init() {
  form_ = ShowForm1();
  for (TextBox* box : {&form_->textinput(), &form_->outputtxt()}) {
    box->setText(box == &form_->textinput() ? kInput : kOutput);
    box->setSelStart(kSelStart);
    box->setSelLength(kSelLength);
  }
  QGuiApplication::clipboard()->setText(kClip);
}

// Apart from "focus" and "key", the columns give the state expected after the key. Values equal to
// those of init() say that the key must leave that part alone.
void Form1KeyboardTest::keys_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<Key>("key");
  QTest::addColumn<QString>("clicked");  // the button pressed, if any
  QTest::addColumn<QString>("input");
  QTest::addColumn<int>("inputSelStart");
  QTest::addColumn<int>("inputSelLength");
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("focusAfter");

  // Qt tells the two Enter keys apart: the main one is Key_Return, the keypad's is Key_Enter and
  // carries KeypadModifier. Both need rows of their own.
  const Key enter{Qt::Key_Return, Qt::NoModifier};
  const Key keypadEnter{Qt::Key_Enter, Qt::KeypadModifier};
  const Key ctrlEnter{Qt::Key_Return, Qt::ControlModifier};
  const QString converted = QStringLiteral("夜露死苦");
  const QString in = QStringLiteral("textinput");
  const QString out = QStringLiteral("outputtxt");

  QTest::newRow("Enter in textinput converts")
      << in << enter << "Command1" << kInput << 1 << 2 << converted << kClip << in;
  QTest::newRow("keypad Enter in textinput converts")
      << in << keypadEnter << "Command1" << kInput << 1 << 2 << converted << kClip << in;
  QTest::newRow("Shift+Enter in textinput converts")
      << in << Key{Qt::Key_Return, Qt::ShiftModifier} << "Command1" << kInput << 1 << 2 << converted
      << kClip << in;
  QTest::newRow("Enter in outputtxt converts")
      << out << enter << "Command1" << kInput << 1 << 2 << converted << kClip << out;
  QTest::newRow("keypad Enter in outputtxt converts")
      << out << keypadEnter << "Command1" << kInput << 1 << 2 << converted << kClip << out;
  // The break replaces the selected ろし and counts as two characters, CR and LF, so the caret goes
  // from 1 to 1 + 2 = 3 with nothing selected.
  QTest::newRow("Ctrl+Enter in textinput breaks the line")
      << in << ctrlEnter << ""
      << "よ\r\nく" << 3 << 0 << kOutput << kClip << in;
  QTest::newRow("Ctrl+Enter in outputtxt breaks the line")
      << out << ctrlEnter << "" << kInput << 1 << 2 << "W\r\nZ" << kClip << out;
  QTest::newRow("Enter on Command1 converts")
      << "Command1" << enter << "Command1" << kInput << 1 << 2 << converted << kClip << "Command1";
  QTest::newRow("keypad Enter on Command1 converts")
      << "Command1" << keypadEnter << "Command1" << kInput << 1 << 2 << converted << kClip
      << "Command1";
  QTest::newRow("Enter on Command2 clears") << "Command2" << enter << "Command2"
                                            << "" << 0 << 0 << kOutput << kClip << "Command2";
  QTest::newRow("Enter on Command3 saves")
      << "Command3" << enter << "Command3" << kInput << 1 << 2 << kOutput << kClip << "Command3";
  QTest::newRow("Space on Command2 clears")
      << "Command2" << Key{Qt::Key_Space, Qt::NoModifier} << "Command2"
      << "" << 0 << 0 << kOutput << kClip << "Command2";
  QTest::newRow("Esc in textinput does nothing") << in << Key{Qt::Key_Escape, Qt::NoModifier} << ""
                                                 << kInput << 1 << 2 << kOutput << kClip << in;
  QTest::newRow("Esc on Command1 does nothing")
      << "Command1" << Key{Qt::Key_Escape, Qt::NoModifier} << "" << kInput << 1 << 2 << kOutput
      << kClip << "Command1";
  // A typed tab would replace the selected ろし. Text and selection stay, and only the focus moves
  // on.
  QTest::newRow("Tab in textinput types no tab")
      << in << Key{Qt::Key_Tab, Qt::NoModifier} << "" << kInput << 1 << 2 << kOutput << kClip
      << "Command1";
  QTest::newRow("Tab in outputtxt types no tab") << out << Key{Qt::Key_Tab, Qt::NoModifier} << ""
                                                 << kInput << 1 << 2 << kOutput << kClip << in;

  // The edit shortcuts act on the input box whichever box has the focus.
  const struct {
    const char* name;
    Key key;
    // The input box and clipboard expected afterwards. Pasting the four characters of クリップ over
    // the selection at 1, for example, leaves the caret at 1 + 4 = 5.
    QString input;
    int selStart, selLength;
    QString clipboard;
  } edits[] = {
      {"Ctrl+X cuts",
       {Qt::Key_X, Qt::ControlModifier},
       QStringLiteral("よく"),
       1,
       0,
       QStringLiteral("ろし")},
      {"Ctrl+C copies", {Qt::Key_C, Qt::ControlModifier}, kInput, 1, 2, QStringLiteral("ろし")},
      {"Ctrl+V pastes",
       {Qt::Key_V, Qt::ControlModifier},
       QStringLiteral("よクリップく"),
       5,
       0,
       kClip},
      {"Del deletes", {Qt::Key_Delete, Qt::NoModifier}, QStringLiteral("よく"), 1, 0, kClip},
      {"keypad Del deletes",
       {Qt::Key_Delete, Qt::KeypadModifier},
       QStringLiteral("よく"),
       1,
       0,
       kClip},
      {"Ctrl+A selects all", {Qt::Key_A, Qt::ControlModifier}, kInput, 0, 4, kClip},
  };
  // Six edits in three focus places give 18 rows. The output box and the focus are expected
  // unchanged in each, even when the output box has the focus and a selection of its own.
  for (const auto& edit : edits)
    for (const QString& focus : {in, out, QStringLiteral("Command1")})
      QTest::addRow("%s, focus in %s", edit.name, qPrintable(focus))
          << focus << edit.key << "" << edit.input << edit.selStart << edit.selLength << kOutput
          << edit.clipboard << focus;
}

void Form1KeyboardTest::keys() {
  QFETCH(QString, focus);
  QFETCH(Key, key);
  QFETCH(QString, clicked);

  // The map finds a spy by its button's name but does not own it; the vector does, and keeps the
  // spies alive to the end of the test. They must exist before the key is sent, or the click would
  // be missed.
  QMap<QString, QSignalSpy*> spies;
  std::vector<std::unique_ptr<QSignalSpy>> owned;
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    owned.push_back(
        std::make_unique<QSignalSpy>(Child<QPushButton>(*form_, name), &QPushButton::clicked));
    spies.insert(QString::fromLatin1(name), owned.back().get());
  }
  const QPlainTextEdit* output = Child<QPlainTextEdit>(*form_, "outputtxt");
  const QTextCursor outputSelection = output->textCursor();

  QWidget* target = Child<QWidget>(*form_, qPrintable(focus));
  target->setFocus();
  // Checked first, because in a window that is not active setFocus() does not take effect at once,
  // and the row would then test the wrong place.
  QCOMPARE(QApplication::focusWidget(), target);
  QTest::keyClick(target, key.key, key.modifiers);

  // The named button must be clicked exactly once and the others not at all. An empty "clicked"
  // matches no name, so all three counts must be 0.
  for (auto it = spies.cbegin(); it != spies.cend(); ++it)
    QCOMPARE(it.value()->count(), it.key() == clicked ? 1 : 0);
  QTEST(form_->textinput().text(), "input");
  QTEST(form_->textinput().selStart(), "inputSelStart");
  QTEST(form_->textinput().selLength(), "inputSelLength");
  QTEST(form_->outputtxt().text(), "output");
  if (form_->outputtxt().text() == kOutput)  // an untouched output box keeps its selection
    QCOMPARE(output->textCursor(), outputSelection);
  QTEST(QGuiApplication::clipboard()->text(), "clipboard");
  QFETCH(QString, focusAfter);
  QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void Form1KeyboardTest::tabOrder_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<bool>("backwards");
  QTest::addColumn<QString>("to");
  const QStringList order = {"textinput", "Command1", "Command2", "Command3", "outputtxt"};
  // The order is a ring. After index 4 comes (4 + 1) % 5 = 0, from outputtxt to textinput; before
  // index 0 comes (0 + 5 - 1) % 5 = 4. Adding the size first keeps the index from going negative.
  for (qsizetype i = 0; i < order.size(); ++i) {
    const QString& next = order.at((i + 1) % order.size());
    const QString& previous = order.at((i + order.size() - 1) % order.size());
    QTest::addRow("Tab from %s", qPrintable(order.at(i))) << order.at(i) << false << next;
    QTest::addRow("Shift+Tab from %s", qPrintable(order.at(i))) << order.at(i) << true << previous;
  }
}

void Form1KeyboardTest::tabOrder() {
  QFETCH(QString, from);
  QFETCH(bool, backwards);
  QWidget* start = Child<QWidget>(*form_, qPrintable(from));
  start->setFocus();
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
  if (backwards)
    QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
  else
    QTest::keyClick(start, Qt::Key_Tab);
  QTEST(QApplication::focusWidget()->objectName(), "to");
  // init() left a selection in both boxes, so a tab typed into either one would have replaced two
  // characters.
  QCOMPARE(form_->textinput().text(), kInput);
  QCOMPARE(form_->outputtxt().text(), kOutput);
}

void Form1KeyboardTest::deleteKeyWithCaretOnly_data() {
  QTest::addColumn<QString>("focus");
  QTest::newRow("focus in textinput") << "textinput";
  QTest::newRow("focus in outputtxt") << "outputtxt";
}

// Del runs the delete command on the input box's selection: with none, it
// removes nothing, not even the character after the caret.
void Form1KeyboardTest::deleteKeyWithCaretOnly() {
  QFETCH(QString, focus);
  // Setting the start drops the selection made by init() and leaves the caret after the first
  // character. A text box's own Del would now remove ろ or X.
  for (TextBox* box : {&form_->textinput(), &form_->outputtxt()}) box->setSelStart(1);
  QWidget* target = Child<QWidget>(*form_, qPrintable(focus));
  target->setFocus();
  QTest::keyClick(target, Qt::Key_Delete);
  QCOMPARE(form_->textinput().text(), kInput);
  QCOMPARE(form_->outputtxt().text(), kOutput);
}

// The submenu row shows that commands are also found below the top level of a menu.
void Form1KeyboardTest::shortcutOfAnAddedCommandReachesIt_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<bool>("inSubmenu");
  QTest::newRow("in the edit menu") << "henshu" << false;
  QTest::newRow("in a submenu of the help menu") << "help" << true;
}

// The boxes let pass the shortcuts of whatever commands the menus hold, not
// of a list kept beside them. Ctrl+Z, a box's own undo, is what a box would
// otherwise take for itself.
void Form1KeyboardTest::shortcutOfAnAddedCommandReachesIt() {
  QFETCH(QString, menu);
  QFETCH(bool, inSubmenu);
  QMenu* holder = Child<QMenu>(*form_, qPrintable(menu));
  // From here on holder is the new submenu, so the command is added one level deeper.
  if (inSubmenu) holder = holder->addMenu(QStringLiteral("added menu"));
  QAction* added = holder->addAction(QStringLiteral("added command"));
  added->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QSignalSpy triggered(added, &QAction::triggered);

  for (const char* name : {"textinput", "outputtxt"}) {
    QWidget* box = Child<QWidget>(*form_, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_B);  // replaces the selection: something to undo
    // If the box took this key as its undo, the typed b would vanish and the command would not
    // run.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  }
  // Once from each box.
  QCOMPARE(triggered.count(), 2);
  // The b stands where the two selected characters were, so neither box has undone it.
  QCOMPARE(form_->textinput().text(), QStringLiteral("よbく"));
  QCOMPARE(form_->outputtxt().text(), QStringLiteral("WbZ"));
}

// While an input method composes, Enter commits the composition and nothing
// else; the window's filters leave the composing text alone.
void Form1KeyboardTest::composingTextIsLeftToTheInputMethod() {
  QPlainTextEdit* input = Child<QPlainTextEdit>(*form_, "textinput");
  input->setFocus();
  // Starts from an empty box, so the text at the end can only come from the commit.
  form_->textinput().setText(QString());
  QSignalSpy converts(Child<QPushButton>(*form_, "Command1"), &QPushButton::clicked);

  // This sets composing text only: it is displayed at the caret but is not yet part of the box's
  // text.
  QInputMethodEvent composing(QStringLiteral("よろしく"), {});
  QApplication::sendEvent(input, &composing);
  QTest::keyClick(input, Qt::Key_Return);  // as an input method that lets the key through
  QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(converts.count(), 0);
  // An event with a commit string and no composing text puts the string into the box and ends the
  // composition.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("夜露死苦"));
  QApplication::sendEvent(input, &commit);
  QCOMPARE(form_->textinput().text(), QStringLiteral("夜露死苦"));

  QTest::keyClick(input, Qt::Key_Return);  // composition over: Enter converts again
  // The spy has counted since before the composition, so 1 means that this last Enter alone
  // converted.
  QCOMPARE(converts.count(), 1);
}

// "letter" opens the menu together with Alt; "itemLetter" then picks the item without it. "menu"
// and "item" are object names, not the texts shown.
void Form1KeyboardTest::accessKeysOpenMenus_data() {
  QTest::addColumn<Qt::Key>("letter");
  QTest::addColumn<QString>("menu");
  QTest::addColumn<Qt::Key>("itemLetter");
  QTest::addColumn<QString>("item");
  QTest::newRow("Alt+F, then O") << Qt::Key_F << "file" << Qt::Key_O << "open";
  QTest::newRow("Alt+E, then C") << Qt::Key_E << "henshu" << Qt::Key_C << "kopii";
  QTest::newRow("Alt+E, then A") << Qt::Key_E << "henshu" << Qt::Key_A << "subete";
}

void Form1KeyboardTest::accessKeysOpenMenus() {
  QFETCH(Qt::Key, letter);
  QFETCH(QString, menu);
  QFETCH(Qt::Key, itemLetter);
  QFETCH(QString, item);
  // Set up before any key is sent, so that the single trigger expected below cannot be missed.
  QSignalSpy triggered(Child<QAction>(*form_, qPrintable(item)), &QAction::triggered);
  QTest::keyClick(Child<QWidget>(*form_, "textinput"), letter, Qt::AltModifier);
  QMenu* opened = Child<QMenu>(*form_, qPrintable(menu));
  // Runs the event loop until the menu shows or the wait times out; the item's letter must not be
  // sent before that.
  QTRY_VERIFY(opened->isVisible());
  // Sent to the menu itself, since an open popup is what receives the keys.
  QTest::keyClick(opened, itemLetter);
  QCOMPARE(triggered.count(), 1);
  QTRY_VERIFY(!opened->isVisible());
}

QTEST_MAIN(Form1KeyboardTest)
#include "form1_keyboard_test.moc"
