// The text box as the program sees it: CR LF line breaks, offsets in UTF-16
// code units with a line break counting two.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include "text_box.h"

// Each test sets a text, then compares what TextBox reports with the row. The widget counts a line
// break as one position and the program as two, so in "ab\r\ncd" the caret before "c" is 3 for the
// widget and 4 for the program.
class TextBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void textRoundTrip_data();
  void textRoundTrip();
  void selectionOffsets_data();
  void selectionOffsets();
  void setSelectionByOffsets_data();
  void setSelectionByOffsets();
  void replaceSelection_data();
  void replaceSelection();

 private:
  // Parent of the box each test makes. As a member it outlives those local boxes, and it is built
  // after the QApplication that a QWidget needs.
  QWidget parent_;
};

// The expected text has its own column because reading back may differ from what was set: line
// breaks are made uniform.
void TextBoxTest::textRoundTrip_data() {
  QTest::addColumn<QString>("set");
  QTest::addColumn<QString>("expected");
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("one line") << QStringLiteral("よろしく") << QStringLiteral("よろしく");
  QTest::newRow("CR LF kept") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
  QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n") << QStringLiteral("\r\n\r\n");
  // Five code units go in and seven come out, since each lone break becomes two.
  QTest::newRow("lone LF and CR become CR LF")
      << QStringLiteral("a\nb\rc") << QStringLiteral("a\r\nb\r\nc");
  // QPlainTextEdit's toPlainText turns U+00A0 into an ordinary space, so a text() that merely
  // passed that on would fail here.
  QTest::newRow("no-break space kept") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
  QTest::newRow("surrogate pair kept")
      << QStringLiteral("\U0001F600\r\n\U00020B9F") << QStringLiteral("\U0001F600\r\n\U00020B9F");
}

void TextBoxTest::textRoundTrip() {
  QFETCH(QString, set);
  QFETCH(QString, expected);
  TextBox box(QStringLiteral("box"), &parent_);
  box.setText(set);
  QCOMPARE(box.text(), expected);
}

void TextBoxTest::selectionOffsets_data() {
  // Widget positions (one per line break) against the program's offsets.
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("selLength");
  QTest::addColumn<QString>("selText");
  QTest::newRow("caret at start") << QStringLiteral("ab") << 0 << 0 << 0 << 0 << QString();
  QTest::newRow("caret after a break")
      << QStringLiteral("ab\r\ncd") << 3 << 3 << 4 << 0 << QString();
  // The widget range 1 to 4 holds "b", the break and "c": three positions, but a length of 4 with
  // the break counted as two.
  QTest::newRow("selection over a break")
      << QStringLiteral("ab\r\ncd") << 1 << 4 << 1 << 4 << QStringLiteral("b\r\nc");
  // The anchor lies behind the caret's position here. The start must still be the smaller end, and
  // the length positive.
  QTest::newRow("backwards selection")
      << QStringLiteral("ab\r\ncd") << 4 << 1 << 1 << 4 << QStringLiteral("b\r\nc");
  // The pair takes two positions in the widget as well; only the break differs. So 2 + 1 + 1 = 4
  // becomes 2 + 2 + 1 = 5.
  QTest::newRow("surrogate pair counts two")
      << QStringLiteral("\U0001F600\r\nx") << 0 << 4 << 0 << 5 << QStringLiteral("\U0001F600\r\nx");
}

void TextBoxTest::selectionOffsets() {
  QFETCH(QString, text);
  QFETCH(int, anchor);
  QFETCH(int, position);
  TextBox box(QStringLiteral("box"), &parent_);
  box.setText(text);
  // textCursor() returns a copy, so nothing changes in the box until setTextCursor. The first
  // setPosition moves anchor and caret together; KeepAnchor then moves the caret alone, which
  // allows a backwards selection.
  QTextCursor cursor = box.widget()->textCursor();
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  box.widget()->setTextCursor(cursor);

  QTEST(box.selStart(), "selStart");
  QTEST(box.selLength(), "selLength");
  QTEST(box.selText(), "selText");
}

void TextBoxTest::setSelectionByOffsets_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("selText");
  QTest::addColumn<int>("selStart");
  // The length 6 is 1 for "a", 2 for the break, 2 for the surrogate pair and 1 for "b".
  QTest::newRow("whole text") << QStringLiteral("a\r\n\U0001F600b") << 0 << 6
                              << QStringLiteral("a\r\n\U0001F600b") << 0;
  QTest::newRow("second line") << QStringLiteral("ab\r\ncd") << 4 << 2 << QStringLiteral("cd") << 4;
  // Offset 3 falls between CR and LF, where the widget has no position, so the start reads back as
  // 2.
  QTest::newRow("start inside a break goes before it")
      << QStringLiteral("ab\r\ncd") << 3 << 0 << QString() << 2;
  QTest::newRow("length beyond the end stops there")
      << QStringLiteral("ab") << 1 << 10 << QStringLiteral("b") << 1;
  // Offset 9 is brought back to the text's end, 2.
  QTest::newRow("start beyond the end") << QStringLiteral("ab") << 9 << 0 << QString() << 2;
}

void TextBoxTest::setSelectionByOffsets() {
  QFETCH(QString, text);
  QFETCH(int, start);
  QFETCH(int, length);
  TextBox box(QStringLiteral("box"), &parent_);
  box.setText(text);
  // The start has to be set before the length, because setting it drops any selection.
  box.setSelStart(start);
  QCOMPARE(box.selLength(), 0);  // setting the start leaves an empty selection
  box.setSelLength(length);
  QTEST(box.selText(), "selText");
  // Read after the length was set, to show that extending the selection leaves its start in place.
  QTEST(box.selStart(), "selStart");
}

void TextBoxTest::replaceSelection_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("replacement");
  QTest::addColumn<QString>("expected");
  QTest::newRow("insert at caret")
      << QStringLiteral("ac") << 1 << 0 << QStringLiteral("b") << QStringLiteral("abc");
  // The selection is exactly the CR LF, two units from offset 1, so removing it joins the two
  // lines.
  QTest::newRow("remove selection")
      << QStringLiteral("a\r\nb") << 1 << 2 << QString() << QStringLiteral("ab");
  QTest::newRow("insert CR LF lines")
      << QStringLiteral("ab") << 1 << 0 << QStringLiteral("1\r\n2") << QStringLiteral("a1\r\n2b");
  QTest::newRow("empty text, empty replacement") << QString() << 0 << 0 << QString() << QString();
}

// The whole text is compared, not just the selection, so an edit at the wrong place shows too.
// With length 0 the replacement is inserted at the caret.
void TextBoxTest::replaceSelection() {
  QFETCH(QString, text);
  QFETCH(int, start);
  QFETCH(int, length);
  QFETCH(QString, replacement);
  TextBox box(QStringLiteral("box"), &parent_);
  box.setText(text);
  box.setSelStart(start);
  box.setSelLength(length);
  box.setSelText(replacement);
  QTEST(box.text(), "expected");
}

QTEST_MAIN(TextBoxTest)
#include "text_box_test.moc"
