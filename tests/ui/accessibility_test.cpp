// The windows as a screen reader reads them: each control's accessible role,
// name and description, the label tied to the input box, and what is heard
// while the focus moves, read through the same interfaces the platform's
// accessibility bridge reads.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "form2.h"
#include "form3.h"
#include "shown_form1.h"
#include "text_box.h"

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

const QString kPrompt = QStringLiteral("文字列を入力して下さい");
const QString kNotice =
    QStringLiteral("※ファイルからの読み込みの場合、多少時間がかかる場合があります。");
const QString kOutputName = QStringLiteral("変換結果");
const QString kOutputDescription =
    QStringLiteral("変換した文字列です。ここで書き直してから保存できます。");
const QString kArrowName = QStringLiteral("変換結果は下の欄に出ます");
const QString kCredit = QStringLiteral("C++ と Qt で作成　作者：ヤミカゼ開発チーム");

QAccessibleInterface* Accessible(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  if (!iface) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
  return iface;
}

QString Name(QObject* object) { return Accessible(object)->text(QAccessible::Name); }

// The objects the given relation of the interface points to: for Label, the
// labels that name it; for Labelled, what it labels.
QList<QObject*> Related(QAccessibleInterface* iface, QAccessible::Relation relation) {
  QList<QObject*> objects;
  const auto relations = iface->relations(relation);
  for (const auto& [other, kind] : relations)
    if (kind & relation) objects.append(other->object());
  return objects;
}

// The names of every control under the interface that can take the focus, in
// the order of the tree, as a screen reader lists them.
void CollectFocusableNames(QAccessibleInterface* iface, QStringList& names) {
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (!child) continue;
    if (child->state().focusable && !child->state().invisible)
      names.append(child->text(QAccessible::Name));
    CollectFocusableNames(child, names);
  }
}

QStringList FocusableNames(QWidget* window) {
  QStringList names;
  CollectFocusableNames(Accessible(window), names);
  return names;
}

QStringList ChildNames(QWidget* window) {
  QAccessibleInterface* iface = Accessible(window);
  QStringList names;
  for (int i = 0; i < iface->childCount(); ++i)
    names.append(iface->child(i)->text(QAccessible::Name));
  return names;
}

template <typename Window>
Window* OpenWindow() {
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows)
    if (auto* open = qobject_cast<Window*>(window); open && open->isVisible()) return open;
  return nullptr;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form1_ = ShowForm1(); }
  void cleanup();

  void mainWindowControls_data();
  void mainWindowControls();
  void textinputIsLabelledByLabel1();
  void eachWindowReadAsAWindowByItsCaption_data();
  void eachWindowReadAsAWindowByItsCaption();
  void tabReadsEveryControlByADistinctName();
  void focusableControlsNamedAndDistinct_data();
  void focusableControlsNamedAndDistinct();
  void usageBoxNamedAfterItsWindow();
  void versionLabelsReadInTheirOrder();

 private:
  QWidget* control(const char* name) const { return Child<QWidget>(*form1_, name); }
  template <typename Window>
  Window* showHelpWindow(const char* menuItem);

  QWidget* showWindow(const QString& menuItem);

  std::unique_ptr<Form1> form1_;
};

void AccessibilityTest::cleanup() {
  QApplication::closeAllWindows();
  form1_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename Window>
Window* AccessibilityTest::showHelpWindow(const char* menuItem) {
  Child<QAction>(*form1_, menuItem)->trigger();
  Window* window = OpenWindow<Window>();
  if (window && !QTest::qWaitForWindowActive(window)) return nullptr;
  return window;
}

// The main window, or the help window that the menu item opens.
QWidget* AccessibilityTest::showWindow(const QString& menuItem) {
  if (menuItem == u"tukaikata") return showHelpWindow<Form3>("tukaikata");
  if (menuItem == u"version") return showHelpWindow<Form2>("version");
  return form1_.get();
}

void AccessibilityTest::mainWindowControls_data() {
  QTest::addColumn<QString>("controlName");
  QTest::addColumn<QAccessible::Role>("role");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  QTest::newRow("prompt") << "Label1" << QAccessible::StaticText << kPrompt << "";
  QTest::newRow("notice") << "Label3" << QAccessible::StaticText << kNotice << "";
  QTest::newRow("input named by its prompt")
      << "textinput" << QAccessible::EditableText << kPrompt << "";
  QTest::newRow("arrow says what it means")
      << "Label2" << QAccessible::StaticText << kArrowName << "";
  QTest::newRow("output named and described")
      << "outputtxt" << QAccessible::EditableText << kOutputName << kOutputDescription;
  QTest::newRow("convert") << "Command1" << QAccessible::Button << "変換！"
                           << "";
  QTest::newRow("clear") << "Command2" << QAccessible::Button << "消去"
                         << "";
  QTest::newRow("save") << "Command3" << QAccessible::Button << "保存"
                        << "";
}

void AccessibilityTest::mainWindowControls() {
  QFETCH(QString, controlName);
  QFETCH(QAccessible::Role, role);
  QFETCH(QString, name);
  QFETCH(QString, description);
  QAccessibleInterface* iface = Accessible(control(qPrintable(controlName)));
  QCOMPARE(iface->role(), role);
  QCOMPARE(iface->text(QAccessible::Name), name);
  QCOMPARE(iface->text(QAccessible::Description), description);
}

// The prompt and the input box point at each other, so that a screen reader
// reads the prompt as the box's name; the output box is not labelled by it.
void AccessibilityTest::textinputIsLabelledByLabel1() {
  auto* label1 = Child<QLabel>(*form1_, "Label1");
  QWidget* textinput = control("textinput");
  QCOMPARE(label1->buddy(), textinput);
  QCOMPARE(label1->text(), kPrompt);  // the caption is left as it was, with no access key
  QCOMPARE(Related(Accessible(textinput), QAccessible::Label), QList<QObject*>{label1});
  QCOMPARE(Related(Accessible(label1), QAccessible::Labelled), QList<QObject*>{textinput});
  QVERIFY(Related(Accessible(control("outputtxt")), QAccessible::Label).isEmpty());
}

// What is heard as Tab goes round the window once.
void AccessibilityTest::tabReadsEveryControlByADistinctName() {
  const QStringList expected = {kPrompt,
                                QStringLiteral("変換！"),
                                QStringLiteral("消去"),
                                QStringLiteral("保存"),
                                kOutputName,
                                kPrompt};
  QCOMPARE(QApplication::focusWidget(), control("textinput"));
  QStringList heard = {Name(QApplication::focusWidget())};
  for (int i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    heard.append(Name(QApplication::focusWidget()));
  }
  QCOMPARE(heard, expected);
}

void AccessibilityTest::eachWindowReadAsAWindowByItsCaption_data() {
  QTest::addColumn<QString>("menuItem");
  QTest::addColumn<QString>("caption");
  QTest::newRow("main window") << QString() << QStringLiteral("ヤミカゼ\u3000Ver1.01");
  QTest::newRow("usage window") << "tukaikata" << QStringLiteral("使い方");
  QTest::newRow("version window") << "version" << QStringLiteral("バージョン情報");
}

// A screen reader reads the title of the window that holds the focus, and
// finds that window by its role.
void AccessibilityTest::eachWindowReadAsAWindowByItsCaption() {
  QFETCH(QString, menuItem);
  QFETCH(QString, caption);
  QWidget* window = showWindow(menuItem);
  QVERIFY(window);
  QAccessibleInterface* iface = Accessible(window);
  QCOMPARE(iface->role(), QAccessible::Window);
  QCOMPARE(iface->text(QAccessible::Name), caption);
  QCOMPARE(iface->parent()->role(), QAccessible::Application);
}

void AccessibilityTest::focusableControlsNamedAndDistinct_data() {
  QTest::addColumn<QString>("menuItem");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("main window") << QString()
                               << QStringList{kPrompt, kOutputName, QStringLiteral("変換！"),
                                              QStringLiteral("消去"), QStringLiteral("保存")};
  QTest::newRow("usage window") << "tukaikata" << QStringList{QStringLiteral("使い方")};
  QTest::newRow("version window takes no focus") << "version" << QStringList{};
}

// Every control of the window that takes the focus, wherever it sits in the
// tree; the list holds no empty and no repeated name.
void AccessibilityTest::focusableControlsNamedAndDistinct() {
  QFETCH(QString, menuItem);
  QFETCH(QStringList, expected);
  QWidget* window = showWindow(menuItem);
  QVERIFY(window);
  const QStringList names = FocusableNames(window);
  QCOMPARE(names, expected);
  QVERIFY(!names.contains(QString()));
  QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

void AccessibilityTest::usageBoxNamedAfterItsWindow() {
  auto* usage = showHelpWindow<Form3>("tukaikata");
  QVERIFY(usage);
  QAccessibleInterface* box = Accessible(usage->Text1().widget());
  QCOMPARE(Accessible(usage)->text(QAccessible::Name), QStringLiteral("使い方"));
  QCOMPARE(box->role(), QAccessible::EditableText);
  QCOMPARE(box->text(QAccessible::Name), QStringLiteral("使い方"));
  QVERIFY(box->state().readOnly);
  QVERIFY(box->state().focused);
  QCOMPARE(ChildNames(usage), QStringList{QStringLiteral("使い方")});
}

// Name, version, credit: the order they stand in from top to bottom.
void AccessibilityTest::versionLabelsReadInTheirOrder() {
  auto* version = showHelpWindow<Form2>("version");
  QVERIFY(version);
  QAccessibleInterface* window = Accessible(version);
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("バージョン情報"));
  QCOMPARE(ChildNames(version),
           (QStringList{QStringLiteral("ヤミカゼ"), QStringLiteral("Ver1.01"), kCredit}));
  for (int i = 0; i < window->childCount(); ++i)
    QCOMPARE(window->child(i)->role(), QAccessible::StaticText);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
