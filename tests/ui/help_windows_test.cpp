// How the usage and version windows open, come to the front, close and open
// again, driven through the main window's menu items; and their layout.
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "text_box.h"
#include "twips.h"

namespace {

// The open top-level windows of the given name.
QList<QWidget*> OpenWindows(const QString& name) {
  // Hidden windows are left out because a closed one may still be listed until it is deleted. A
  // minimized window counts as visible.
  QList<QWidget*> open;
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows)
    if (window->isVisible() && window->objectName() == name) open.append(window);
  return open;
}

// Null for none and also for more than one, so a second copy of a window fails wherever the caller
// checks the result.
QWidget* OpenWindow(const QString& name) {
  const QList<QWidget*> open = OpenWindows(name);
  return open.size() == 1 ? open.first() : nullptr;
}

// A missing item marks the test as failed but returns only from this helper; the caller goes on.
void Trigger(Form1& form1, const QString& menuItem) {
  auto* action = form1.findChild<QAction*>(menuItem);
  QVERIFY2(action, qPrintable(menuItem));
  action->trigger();
}

// Every control's place in twips; a window's is the screen place of its
// client area.
QRect PlaceInTwips(int left, int top, int width, int height) {
  return TwipsToPixels(QRect(left, top, width, height));
}

}  // namespace

// Help windows are followed through QPointer, since they are deleted after closing and may vanish
// while a test still watches them. The main window belongs to form1_ and is made anew for each
// data row.
class HelpWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void showingTwiceGivesOneWindowInFront_data();
  void showingTwiceGivesOneWindowInFront();
  void showingAMinimizedWindowRestoresItInFront_data();
  void showingAMinimizedWindowRestoresItInFront();
  void showingAgainAfterCloseRestoresPlaceAndScroll_data();
  void showingAgainAfterCloseRestoresPlaceAndScroll();
  void endClosesBothHelpWindows();
  void closingMainWindowKeepsProgramRunningUntilHelpWindowCloses_data();
  void closingMainWindowKeepsProgramRunningUntilHelpWindowCloses();
  void layout_data();
  void layout();
  void versionNameInMinchoBoldSizedToCaption();

 private:
  void addWindowRows();
  QWidget* show(const QString& menuItem, const QString& window);

  std::unique_ptr<Form1> form1_;
};

void HelpWindowsTest::init() {
  form1_ = std::make_unique<Form1>();
  form1_->show();
  QVERIFY(QTest::qWaitForWindowActive(form1_.get()));
}

// Closing discards a help window; nothing of one test is left to the next.
void HelpWindowsTest::cleanup() {
  // Help windows have no parent, so destroying the main window would not close them.
  QApplication::closeAllWindows();
  form1_.reset();
  QTRY_VERIFY(OpenWindows(QStringLiteral("Form2")).isEmpty() &&
              OpenWindows(QStringLiteral("Form3")).isEmpty());
  // The wait above ends as soon as the windows are hidden, which can be before they are deleted.
  // This carries out the deletions still pending.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Called from the _data functions, the place where QTest accepts columns and rows. Each test using
// it runs once for each help window.
void HelpWindowsTest::addWindowRows() {
  QTest::addColumn<QString>("menuItem");
  QTest::addColumn<QString>("window");
  QTest::newRow("usage") << QStringLiteral("tukaikata") << QStringLiteral("Form3");
  QTest::newRow("version") << QStringLiteral("version") << QStringLiteral("Form2");
}

// Runs the menu item and waits until its window is open and active.
QWidget* HelpWindowsTest::show(const QString& menuItem, const QString& window) {
  Trigger(*form1_, menuItem);
  // Null if the window is missing or doubled, and the next line makes it null if it never becomes
  // active, so callers need only check the result.
  QWidget* open = OpenWindow(window);
  if (open && !QTest::qWaitForWindowActive(open)) return nullptr;
  return open;
}

void HelpWindowsTest::showingTwiceGivesOneWindowInFront_data() { addWindowRows(); }

void HelpWindowsTest::showingTwiceGivesOneWindowInFront() {
  QFETCH(QString, menuItem);
  QFETCH(QString, window);
  QPointer<QWidget> first = show(menuItem, window);
  QVERIFY(first);
  // A parent would keep the window above the main one and destroy it along with the main one.
  QVERIFY(!first->parentWidget());  // no owner

  // The main window stays usable beside it; showing again brings it back.
  form1_->activateWindow();
  // The main window must really be in front first, or the second showing would prove nothing.
  QVERIFY(QTest::qWaitForWindowActive(form1_.get()));
  QWidget* second = show(menuItem, window);
  // The same object, so the open window was brought back and not replaced.
  QCOMPARE(second, first.data());
  QCOMPARE(OpenWindows(window).size(), 1);
  QCOMPARE(QApplication::activeWindow(), first.data());
}

void HelpWindowsTest::showingAMinimizedWindowRestoresItInFront_data() { addWindowRows(); }

// Shown again while minimized, the window comes back as it was before, where
// the user put it, and takes the focus from the main window.
void HelpWindowsTest::showingAMinimizedWindowRestoresItInFront() {
  QFETCH(QString, menuItem);
  QFETCH(QString, window);
  QPointer<QWidget> first = show(menuItem, window);
  QVERIFY(first);
  // Away from where it opened, so a window put back at its first place fails the last check.
  const QPoint placed = first->pos() + QPoint(40, 30);
  first->move(placed);
  first->showMinimized();
  // The window system may report the new state later, so it is waited for.
  QTRY_VERIFY(first->windowState() & Qt::WindowMinimized);
  form1_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form1_.get()));

  Trigger(*form1_, menuItem);
  // Checked at once: a minimized window is still visible to Qt, so a second one would show up
  // beside it.
  QCOMPARE(OpenWindows(window), QList<QWidget*>{first.data()});
  QTRY_COMPARE(first->windowState() & Qt::WindowMinimized, Qt::WindowNoState);
  QVERIFY(QTest::qWaitForWindowActive(first.data()));
  QCOMPARE(QApplication::activeWindow(), first.data());
  QCOMPARE(first->pos(), placed);
}

void HelpWindowsTest::showingAgainAfterCloseRestoresPlaceAndScroll_data() { addWindowRows(); }

void HelpWindowsTest::showingAgainAfterCloseRestoresPlaceAndScroll() {
  QFETCH(QString, menuItem);
  QFETCH(QString, window);
  QPointer<QWidget> first = show(menuItem, window);
  QVERIFY(first);
  // The place and size at first opening, taken before the window is moved.
  const QRect stored = first->geometry();
  // The exact spot does not matter as long as it differs from the stored one.
  first->move(stored.topLeft() + QPoint(40, 30));
  // Only the usage window has a box to scroll; the version row skips this part.
  if (auto* usage = qobject_cast<Form3*>(first.data())) {
    QPlainTextEdit* box = usage->Text1().widget();
    QScrollBar* scroll = box->verticalScrollBar();
    // If the text fitted the box, the scroll value would be 0 in any case and the check after
    // reopening would be empty.
    QVERIFY2(scroll->maximum() > 0, "the usage text should need scrolling");
    box->moveCursor(QTextCursor::End);
    scroll->setValue(scroll->maximum());
  }
  first->close();
  // Waits for the deletion, so that the next showing has to make a new window.
  QTRY_VERIFY(first.isNull());

  QWidget* again = show(menuItem, window);
  QVERIFY(again);
  QCOMPARE(again->geometry(), stored);
  if (auto* usage = qobject_cast<Form3*>(again)) {
    QPlainTextEdit* box = usage->Text1().widget();
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    QCOMPARE(box->textCursor().position(), 0);
    QCOMPARE(QApplication::focusWidget(), box);
  }
}

void HelpWindowsTest::endClosesBothHelpWindows() {
  QPointer<QWidget> usage = show(QStringLiteral("tukaikata"), QStringLiteral("Form3"));
  QPointer<QWidget> version = show(QStringLiteral("version"), QStringLiteral("Form2"));
  QVERIFY(usage && version);
  Trigger(*form1_, QStringLiteral("end"));
  // No waiting here: all three windows must be out of sight when the item's action returns. The
  // help windows may by then be hidden or already deleted, which is why null is accepted below.
  QVERIFY(!form1_->isVisible());
  QVERIFY(!usage || !usage->isVisible());
  QVERIFY(!version || !version->isVisible());
  QTRY_VERIFY(usage.isNull() && version.isNull());
}

void HelpWindowsTest::closingMainWindowKeepsProgramRunningUntilHelpWindowCloses_data() {
  addWindowRows();
}

// Runs the program's own event loop: the main window closes first, and a
// while later, with the loop still running, the help window closes too.
void HelpWindowsTest::closingMainWindowKeepsProgramRunningUntilHelpWindowCloses() {
  QFETCH(QString, menuItem);
  QFETCH(QString, window);
  QPointer<QWidget> help = show(menuItem, window);
  QVERIFY(help);

  // Time for the event loop to end, if closing the main window were to end it.
  constexpr int kGraceMs = 200;
  bool helpOpenAfterMainClosed = false;
  // Fires only once exec() below is running. The references stay valid because exec() returns
  // before these locals end.
  QTimer::singleShot(0, form1_.get(), [&] {
    form1_->close();
    // With the help window as context, the timer is dropped if that window is destroyed first; the
    // flag then stays false.
    QTimer::singleShot(kGraceMs, help, [&] {
      helpOpenAfterMainClosed = help->isVisible();
      help->close();
    });
  });
  QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });  // a loop that never ends
  // Exit code 0 comes from the last window closing, 1 from the timeout above. A loop that ended
  // with the main window would also give 0, so the flag is needed to tell the two apart.
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(helpOpenAfterMainClosed);
}

void HelpWindowsTest::layout_data() {
  QTest::addColumn<QString>("menuItem");
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("control");  // empty: the window's client area
  QTest::addColumn<QRect>("place");
  const QString usage = QStringLiteral("tukaikata");
  const QString version = QStringLiteral("version");
  QTest::newRow("Form3") << usage << QStringLiteral("Form3") << QString()
                         << PlaceInTwips(3225, 1020, 8535, 3285);
  // 3132 / 15 = 208.8, so the box is 209 pixels high at 96 dpi, in a client area of 219.
  QTest::newRow("Form3.Text1") << usage << QStringLiteral("Form3") << QStringLiteral("Text1")
                               << PlaceInTwips(0, 0, 8535, 3132);
  QTest::newRow("Form2") << version << QStringLiteral("Form2") << QString()
                         << PlaceInTwips(3450, 3270, 4080, 1725);
  QTest::newRow("Form2.Label2") << version << QStringLiteral("Form2") << QStringLiteral("Label2")
                                << PlaceInTwips(1440, 600, 975, 255);
  // 120 + 4335 = 4455 twips, 375 more than the window's width of 4080: the label runs 25 pixels
  // past the edge at 96 dpi.
  QTest::newRow("Form2.Label4, past the right edge")
      << version << QStringLiteral("Form2") << QStringLiteral("Label4")
      << PlaceInTwips(120, 960, 4335, 375);
}

void HelpWindowsTest::layout() {
  QFETCH(QString, menuItem);
  QFETCH(QString, window);
  QFETCH(QString, control);
  QFETCH(QRect, place);
  QWidget* open = show(menuItem, window);
  QVERIFY(open);
  QWidget* widget = control.isEmpty() ? open : open->findChild<QWidget*>(control);
  QVERIFY2(widget, qPrintable(control));
  // One call serves both kinds of row: for a window, geometry() is the client area on the screen;
  // for a control, its place within the parent.
  QCOMPARE(widget->geometry(), place);
}

void HelpWindowsTest::versionNameInMinchoBoldSizedToCaption() {
  QWidget* version = show(QStringLiteral("version"), QStringLiteral("Form2"));
  QVERIFY(version);
  auto* name = version->findChild<QLabel*>(QStringLiteral("Label1"));
  QVERIFY(name);
  QCOMPARE(name->text(), QStringLiteral("ヤミカゼ"));
  // Only the corner is used, so width and height are given as 0. The size follows from the caption
  // and is checked next.
  QCOMPARE(name->pos(), PlaceInTwips(360, 240, 0, 0).topLeft());
  QCOMPARE(name->size(), name->sizeHint());
  const QFontInfo font(name->font());
  // Unlike the main window's test, this one names a single family, so that font must be installed.
  QCOMPARE(font.family(), QStringLiteral("IPAMincho"));
  QVERIFY(font.bold());
  // 17.25 points are 23 pixels at 96 dpi.
  QCOMPARE(name->font().pointSizeF(), 17.25);
  // Another label of the same window keeps the Gothic font, so Mincho was not set for the whole
  // window.
  QCOMPARE(QFontInfo(version->findChild<QLabel*>(QStringLiteral("Label4"))->font()).family(),
           QStringLiteral("IPAGothic"));
}

QTEST_MAIN(HelpWindowsTest)
#include "help_windows_test.moc"
