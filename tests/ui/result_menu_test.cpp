// The output box's right-click menu: 結果をすべてコピー first, above Qt's
// own items, copying the whole result whatever is selected; the edit menu's
// copy still takes the input box's selection alone.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "shown_form1.h"
#include "text_box.h"

namespace {

const QString kCopyResult = QStringLiteral("結果をすべてコピー");

}  // namespace

class ResultMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = ShowForm1(); }
  void cleanup() { form_.reset(); }

  void copyResultComesFirst();
  void copyResultCopiesTheWholeResult_data();
  void copyResultCopiesTheWholeResult();
  void emptyBoxDisablesCopyResultOnly();
  void editMenuCopyStillTakesTheInputBox();

 private:
  QMenu* openMenu();
  void choose(QMenu* menu, QAction* item);
  std::unique_ptr<Form1> form_;
};

// A right-click in the middle of the output box, as the window system sends it.
QMenu* ResultMenuTest::openMenu() {
  QPlainTextEdit* box = Child<QPlainTextEdit>(*form_, "outputtxt");
  const QPoint place = box->viewport()->rect().center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, place, box->viewport()->mapToGlobal(place));
  QApplication::sendEvent(box->viewport(), &click);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu && !QTest::qWaitForWindowExposed(menu)) return nullptr;
  return menu;
}

void ResultMenuTest::choose(QMenu* menu, QAction* item) {
  QVERIFY(item->isEnabled());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  QTRY_VERIFY(!menu->isVisible());
}

void ResultMenuTest::copyResultComesFirst() {
  form_->outputtxt().setText(QStringLiteral("夜露死苦"));
  QMenu* menu = openMenu();
  QVERIFY(menu);
  const QList<QAction*> items = menu->actions();
  QVERIFY(items.size() > 2);
  QCOMPARE(items.at(0)->text(), kCopyResult);
  QVERIFY(items.at(1)->isSeparator());
  QStringList qts;
  for (const QAction* item : items.mid(2)) qts << item->objectName();
  for (const char* own : {"edit-undo", "edit-cut", "edit-copy", "edit-paste", "select-all"})
    QVERIFY2(qts.contains(QLatin1String(own)), qPrintable(qts.join(u' ')));
  menu->close();
}

void ResultMenuTest::copyResultCopiesTheWholeResult_data() {
  QTest::addColumn<QString>("result");
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("selLength");
  QTest::addColumn<QString>("clipboard");
  // Line breaks as copy puts them on the clipboard: LF.
  const QString twoLines = QStringLiteral("夜露死苦\r\n魅婁鬼威\r\n");
  const QString asCopied = QStringLiteral("夜露死苦\n魅婁鬼威\n");
  QTest::newRow("nothing selected") << twoLines << 0 << 0 << asCopied;
  QTest::newRow("part selected") << twoLines << 1 << 2 << asCopied;
  QTest::newRow("all selected") << twoLines << 0 << 12 << asCopied;
  QTest::newRow("one character") << QStringLiteral("\U00020B9F") << 0 << 0
                                 << QStringLiteral("\U00020B9F");
}

void ResultMenuTest::copyResultCopiesTheWholeResult() {
  QFETCH(QString, result);
  QFETCH(int, selStart);
  QFETCH(int, selLength);
  QGuiApplication::clipboard()->setText(QStringLiteral("前のテキスト"));
  form_->textinput().setText(QStringLiteral("入力"));
  form_->outputtxt().setText(result);
  form_->outputtxt().setSelStart(selStart);
  form_->outputtxt().setSelLength(selLength);

  QMenu* menu = openMenu();
  QVERIFY(menu);
  choose(menu, menu->actions().at(0));

  QTEST(QGuiApplication::clipboard()->text(), "clipboard");
  QCOMPARE(form_->outputtxt().text(), result);
  QCOMPARE(form_->outputtxt().selLength(), selLength);
}

// With nothing to copy the item stays in its place, greyed; Qt's paste does not.
void ResultMenuTest::emptyBoxDisablesCopyResultOnly() {
  QGuiApplication::clipboard()->setText(QStringLiteral("貼る"));
  QMenu* menu = openMenu();
  QVERIFY(menu);
  QCOMPARE(menu->actions().at(0)->text(), kCopyResult);
  QVERIFY(!menu->actions().at(0)->isEnabled());
  QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
  QVERIFY(paste && paste->isEnabled());
  menu->close();

  form_->outputtxt().setText(QStringLiteral(" "));
  menu = openMenu();
  QVERIFY(menu);
  QVERIFY(menu->actions().at(0)->isEnabled());
  menu->close();
}

// After the result was copied, Ctrl+C with nothing selected in the input box
// empties the clipboard, the focus in the output box and a selection there.
void ResultMenuTest::editMenuCopyStillTakesTheInputBox() {
  form_->textinput().setText(QStringLiteral("よろしく"));
  form_->outputtxt().setText(QStringLiteral("夜露死苦"));
  QMenu* menu = openMenu();
  QVERIFY(menu);
  choose(menu, menu->actions().at(0));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("夜露死苦"));

  QPlainTextEdit* output = Child<QPlainTextEdit>(*form_, "outputtxt");
  output->setFocus();
  form_->outputtxt().setSelStart(0);
  form_->outputtxt().setSelLength(2);
  QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString());

  form_->textinput().setSelStart(1);
  form_->textinput().setSelLength(2);
  QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ろし"));
}

QTEST_MAIN(ResultMenuTest)
#include "result_menu_test.moc"
