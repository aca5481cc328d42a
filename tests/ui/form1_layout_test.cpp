// The main window as it is drawn: caption, places and sizes, fonts, menus and
// icon, read back from the real widgets.
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>

#include "program_icon.h"
#include "shown_form1.h"
#include "twips.h"
#include "wait_ceiling.h"

namespace {

// The icon's rows, top to bottom: '#' black, '.' white.
constexpr const char* kIconRows[16] = {
    "...#............", ".#.###.......#..", "..###.#########.", "..##......##....",
    ".###......##....", "#.###.....##....", "..###.....##....", ".####.....##.#..",
    ".#.##..########.", "#..##.....##....", "...##.....##....", "...##.....##....",
    "...##.....##....", ".###......##..#.", "..#...##########", "................",
};

// Any one of these will do: which font is installed differs between machines, and the same font
// may report its Japanese or its English name.
const QStringList kGothicFamilies = {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                                     QStringLiteral("IPAGothic")};

// The checks return from this helper only. The caller carries on after a failure, but the test is
// still marked as failed.
void CompareIconPixels(const QIcon& icon) {
  // pixmap() may scale another size when 16x16 is absent, so the size has to be among the icon's
  // own before pixels are compared.
  QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
  const QImage image = icon.pixmap(QSize(16, 16)).toImage();
  // Guards the loops below, which read exactly 16 by 16 pixels.
  QCOMPARE(image.size(), QSize(16, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Both colours are fully opaque and alpha is compared too, so a transparent white pixel does
      // not pass for '.'.
      const QRgb expected =
          kIconRows[y][x] == '#' ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255);
      // Stops at the first wrong pixel and prints it as eight hex digits, alpha first: opaque
      // black reads ff000000.
      if (image.pixel(x, y) != expected)
        QFAIL(qPrintable(QStringLiteral("icon pixel (%1, %2) is %3")
                             .arg(x)
                             .arg(y)
                             .arg(image.pixel(x, y), 8, 16)));
    }
}

// Glyphs for every character, not boxes.
void VerifyGlyphs(const QString& text, const QFont& font) {
  // '&' is left out because in a caption it marks the access key and is not drawn: "ファイル(&F)"
  // shows as ファイル(F). The loop goes by UTF-16 unit, so text passed in should hold no surrogate
  // pairs.
  const QFontMetrics metrics(font);
  for (const QChar c : text)
    if (c != u'&')
      QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("no glyph for %1").arg(c)));
}

}  // namespace

// QTest calls init() and cleanup() around each test and each data row, so each of them starts from
// a main window of its own and no resize or focus change carries over. Expected places are kept in
// twips and converted by TwipsToPixels(), which has its own test here.
class Form1LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = ShowForm1(); }
  void cleanup() { form_.reset(); }

  void twipsAt96Dpi_data();
  void twipsAt96Dpi();
  void window();
  void controls_data();
  void controls();
  void noControlsOverlap();
  void resizingMovesNothing();
  void textBoxSettings_data();
  void textBoxSettings();
  void menus_data();
  void menus();
  void icon();
  void startState();

 private:
  std::unique_ptr<Form1> form_;
};

void Form1LayoutTest::twipsAt96Dpi_data() {
  QTest::addColumn<int>("twips");
  QTest::addColumn<qreal>("dpi");
  QTest::addColumn<int>("pixels");
  // A twip is 1/1440 inch, so at 96 dpi one pixel is 15 twips.
  QTest::newRow("one pixel") << 15 << 96.0 << 1;
  QTest::newRow("one inch") << 1440 << 96.0 << 96;
  // 1092 / 15 = 72.8, which becomes 73; in the next row 612 / 15 = 40.8 becomes 41. Cutting off
  // the fraction would give 72 and 40.
  QTest::newRow("button width rounds up") << 1092 << 96.0 << 73;
  QTest::newRow("button height rounds up") << 612 << 96.0 << 41;
  // The same length at another resolution gives 144 instead of 96, which shows that the dpi
  // argument is used.
  QTest::newRow("one inch at 144 dpi") << 1440 << 144.0 << 144;
}

void Form1LayoutTest::twipsAt96Dpi() {
  QFETCH(int, twips);
  QFETCH(qreal, dpi);
  // QTEST compares with the row's "pixels" column, so the result has to be an int like that
  // column.
  QTEST(TwipsToPixels(twips, dpi), "pixels");
}

void Form1LayoutTest::window() {
  QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
  QCOMPARE(form_->windowTitle(), QStringLiteral("ヤミカゼ\u3000Ver1.01"));
  const QWidget* client = form_->centralWidget();
  // The size is that of the area inside frame and menu bar: 691 by 235 pixels at 96 dpi.
  QCOMPARE(client->size(), TwipsToPixels(QSize(10365, 3525)));
  // The client area's corner on the screen, not the frame's: (34, 102) at 96 dpi.
  QCOMPARE(client->mapToGlobal(QPoint(0, 0)), QPoint(TwipsToPixels(510), TwipsToPixels(1530)));
  // A layout would move the controls when the window is resized; resizingMovesNothing() relies on
  // there being none.
  QVERIFY(client->layout() == nullptr);
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(!(flags & Qt::FramelessWindowHint));
  QVERIFY(form_->minimumSize() != form_->maximumSize());  // resizable
}

void Form1LayoutTest::controls_data() {
  // Places and sizes in twips, font sizes in points.
  QTest::addColumn<QString>("name");
  // Compared for labels and buttons only; the text boxes have an empty one.
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<qreal>("points");
  QTest::addColumn<bool>("bold");
  // True for labels that take their size from their text. Label1 has 11 full-width characters,
  // each 16 pixels wide at 12 points and 96 dpi: 176 pixels, or 2640 twips. Label3 has 32 at 12
  // pixels: 384 pixels, or 5760 twips.
  QTest::addColumn<bool>("sizedToCaption");
  QTest::newRow("Label1") << "Label1"
                          << "文字列を入力して下さい" << QRect(360, 0, 2640, 240) << 12.0 << false
                          << true;
  QTest::newRow("textinput") << "textinput"
                             << "" << QRect(240, 720, 9735, 735) << 12.0 << false << false;
  QTest::newRow("Command1") << "Command1"
                            << "変換！" << QRect(3120, 2760, 1092, 612) << 12.0 << false << false;
  QTest::newRow("Command2") << "Command2"
                            << "消去" << QRect(4560, 2760, 1092, 612) << 12.0 << false << false;
  QTest::newRow("Command3") << "Command3"
                            << "保存" << QRect(6000, 2760, 1092, 612) << 12.0 << false << false;
  QTest::newRow("outputtxt") << "outputtxt"
                             << "" << QRect(240, 1920, 9735, 735) << 12.0 << false << false;
  QTest::newRow("Label2") << "Label2"
                          << "↓" << QRect(4200, 1560, 255, 255) << 10.5 << true << false;
  QTest::newRow("Label3") << "Label3"
                          << "※ファイルからの読み込みの場合、多少時間がかかる場合があります。"
                          << QRect(240, 360, 5760, 180) << 9.0 << false << true;
}

void Form1LayoutTest::controls() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QRect, twips);
  QFETCH(qreal, points);
  QFETCH(bool, bold);
  QFETCH(bool, sizedToCaption);
  const QWidget* control = Child<QWidget>(*form_, qPrintable(name));
  // Being a direct child makes pos() below relative to the client area, as the table's places are.
  QCOMPARE(control->parentWidget(), form_->centralWidget());

  const QRect expected = TwipsToPixels(twips);
  QCOMPARE(control->pos(), expected.topLeft());
  if (sizedToCaption) {
    // The table's width is that of the caption in ＭＳ ゴシック, whose
    // metrics IPAGothic shares; the height is that of the font's line.
    QCOMPARE(control->width(), expected.width());
    // The width is already settled, so this adds the height. The table's height is not compared
    // for these labels.
    QCOMPARE(control->size(), control->sizeHint());
  } else {
    QCOMPARE(control->size(), expected.size());
  }

  // QFontInfo tells which font is really in use, while font() tells only what was asked for. A
  // missing font replaced by another would pass the checks on font() below.
  QVERIFY(kGothicFamilies.contains(QFontInfo(control->font()).family()));
  QCOMPARE(control->font().pointSizeF(), points);
  QCOMPARE(control->font().bold(), bold);
  QVERIFY(!control->font().italic() && !control->font().underline() &&
          !control->font().strikeOut());

  // A text box takes neither branch; startState() checks that both boxes are empty.
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    QCOMPARE(label->text(), caption);
    QVERIFY(label->alignment() & Qt::AlignLeft);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
  } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    QCOMPARE(button->text(), caption);  // no access key
  }
  VerifyGlyphs(caption, control->font());
  // Samples of what the boxes may have to show: kanji, hiragana, and katakana in full and half
  // width.
  VerifyGlyphs(QStringLiteral("夜露死苦よろしくヨロシクｦｧ"), control->font());
}

void Form1LayoutTest::noControlsOverlap() {
  const QList<QWidget*> controls =
      form_->centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  // One for each row of controls_data(). Only direct children count, because the scroll bars and
  // viewports inside the text boxes lie within their parents and would be reported as overlapping.
  QCOMPARE(controls.size(), 8);
  for (const QWidget* a : controls)
    for (const QWidget* b : controls)
      if (a != b)
        QVERIFY2(!a->geometry().intersects(b->geometry()),
                 qPrintable(a->objectName() + QStringLiteral(" overlaps ") + b->objectName()));
}

void Form1LayoutTest::resizingMovesNothing() {
  // Keyed by object name, so the names must differ. A name not found later yields a null
  // rectangle, which fails the comparison.
  QMap<QString, QRect> before;
  for (const QWidget* w :
       form_->centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    before.insert(w->objectName(), w->geometry());
  // Each change is looked at once the widget has taken the size its window
  // now has, so that whatever the window does on a resize has been done.
  form_->resize(300, 120);
  QTRY_COMPARE_WITH_TIMEOUT(form_->size(), QSize(300, 120), yamikaze::testing::WaitCeilingMs());
  form_->showMaximized();
  QVERIFY(form_->isMaximized());
  QTRY_COMPARE_WITH_TIMEOUT(form_->size(), form_->windowHandle()->geometry().size(),
                            yamikaze::testing::WaitCeilingMs());
  // Shows that maximizing really changed the size; otherwise the last loop could pass without
  // having tested anything.
  QVERIFY(form_->size() != QSize(300, 120));
  for (const QWidget* w :
       form_->centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    QCOMPARE(w->geometry(), before.value(w->objectName()));
}

void Form1LayoutTest::textBoxSettings_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("textinput") << "textinput";
  QTest::newRow("outputtxt") << "outputtxt";
}

void Form1LayoutTest::textBoxSettings() {
  QFETCH(QString, name);
  // Found as a QPlainTextEdit, the base whose settings are read here.
  const auto* box = Child<QPlainTextEdit>(*form_, qPrintable(name));
  QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // With no horizontal scroll bar, a long run without a break point must be split anywhere, or its
  // end would be out of sight.
  QCOMPARE(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  QVERIFY(!box->isReadOnly());
  // Tab moves to the next control instead of typing a tab character.
  QVERIFY(box->tabChangesFocus());
  QCOMPARE(box->document()->maximumBlockCount(), 0);  // no length limit of its own
  // The selection stays drawn when the box loses the focus.
  const QPalette palette = box->palette();
  // An inactive palette may have selection colours of its own, so both the background and the text
  // colour are compared.
  QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
           palette.color(QPalette::Active, QPalette::Highlight));
  QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText),
           palette.color(QPalette::Active, QPalette::HighlightedText));
}

void Form1LayoutTest::menus_data() {
  // Each menu with its items top to bottom: "name=caption=shortcut".
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("caption");
  // menus() splits each item at '=', so a caption cannot contain one. "open=開く(&O)=" gives "open",
  // "開く(&O)" and an empty shortcut; "kugirisen==" gives a name and two empty parts, the separator.
  QTest::addColumn<QStringList>("items");
  QTest::newRow("file") << "file"
                        << "ファイル(&F)"
                        << QStringList{
                               "open=開く(&O)=", "hozon=名前をつけて保存(&A)=", "end=終了(&X)="};
  QTest::newRow("henshu") << "henshu"
                          << "編集(&E)"
                          << QStringList{"kiritori=切り取り(&T)=Ctrl+X",
                                         "kopii=コピー(&C)=Ctrl+C",
                                         "haritsuke=貼り付け(&P)=Ctrl+V",
                                         "sakujo=削除(&D)=Del",
                                         "kugirisen==",
                                         "subete=すべてを選択(&A)=Ctrl+A"};
  QTest::newRow("help") << "help"
                        << "ヘルプ(&H)"
                        << QStringList{"tukaikata=使い方=", "version=バージョン情報="};
}

void Form1LayoutTest::menus() {
  QFETCH(QString, menu);
  QFETCH(QString, caption);
  QFETCH(QStringList, items);
  // A menu's place in this list is its expected place in the bar, so each row's menu must be
  // listed here. The size is compared before at() is used.
  static const QStringList order = {"file", "henshu", "help"};
  const QList<QAction*> bar = form_->menuBar()->actions();
  QCOMPARE(bar.size(), order.size());
  const QAction* menuAction = bar.at(order.indexOf(menu));
  QCOMPARE(menuAction->objectName(), menu);
  QCOMPARE(menuAction->text(), caption);

  const QList<QAction*> actions = menuAction->menu()->actions();
  // Must hold before the loop, which reads both lists by the same index.
  QCOMPARE(actions.size(), items.size());
  for (int i = 0; i < items.size(); ++i) {
    const QStringList expected = items.at(i).split(u'=');
    const QAction* action = actions.at(i);
    QCOMPARE(action->objectName(), expected.at(0));
    // Checked in both directions: this name must be a separator, and no other item may be one.
    QCOMPARE(action->isSeparator(), expected.at(0) == QStringLiteral("kugirisen"));
    if (!action->isSeparator()) QCOMPARE(action->text(), expected.at(1));
    // PortableText spells keys alike on all platforms and in all languages, so "Ctrl+X" and "Del"
    // can be written out in the table.
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), expected.at(2));
    // This holds for the edit items too, although the boxes are still empty and nothing is
    // selected.
    QVERIFY(action->isEnabled() && action->isVisible() && !action->isCheckable());
    VerifyGlyphs(action->text(), form_->menuBar()->font());
  }
}

void Form1LayoutTest::icon() {
  // A failure here does not keep the window's icon from being checked as well.
  CompareIconPixels(ProgramIcon());
  CompareIconPixels(form_->windowIcon());
}

void Form1LayoutTest::startState() {
  QCOMPARE(Child<QPlainTextEdit>(*form_, "textinput")->toPlainText(), QString());
  QCOMPARE(Child<QPlainTextEdit>(*form_, "outputtxt")->toPlainText(), QString());
  // focusWidget() is null unless one of the program's windows is active, so this also needs the
  // main window to be the active one.
  QCOMPARE(QApplication::focusWidget(), Child<QWidget>(*form_, "textinput"));
  int visibleWindows = 0;
  // Adds one for each visible window of the plain window type; menus and tooltips are of other
  // types and do not count. A help window opened at the start would make the sum 2.
  for (const QWidget* w : QApplication::topLevelWidgets())
    visibleWindows += w->isVisible() && w->isWindow() && w->windowType() == Qt::Window;
  QCOMPARE(visibleWindows, 1);
}

QTEST_MAIN(Form1LayoutTest)
#include "form1_layout_test.moc"
