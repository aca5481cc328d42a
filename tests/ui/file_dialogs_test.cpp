// The program's own dialogs and message boxes of the file commands, driven
// while they run modally: titles, filters, names at first and remembered,
// the ".txt" added to a bare name, and the message boxes' buttons.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "file_bytes.h"
#include "form1.h"
#include "text_box.h"
#include "when_modal.h"

namespace {

// The order counts: the tests expect index 0 to be in force when a dialog opens, and pick index 1
// to save a name without a suffix.
const QStringList kFilters = {QStringLiteral("テキストファイル(*.txt)"),
                              QStringLiteral("すべてのファイル(*.*)")};

using yamikaze::testing::WhenModal;

// Looks the box up by the object name it has in Qt's own widget dialog. findChild() gives null
// where there is no such child, as in a platform-native dialog, and callers use the result
// unchecked.
QLineEdit* NameBox(QWidget* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// What a file dialog showed when it opened.
struct DialogSeen {
  // Copies taken while the dialog was open, so they can still be compared after it has gone.
  QString objectName, title, name, filter;
  QStringList filters;
};

// Answers the next file dialog with a name typed into its name box, with the
// given filter in force, records what the dialog showed, then prepares the
// answer to the next modal window, if any.
void AnswerFileDialog(DialogSeen& seen, const QString& typed, const QString& filter = {},
                      std::function<void()> next = {}) {
  // Has to be armed before the action is triggered, because trigger() returns only after the modal
  // windows are answered. The callback runs after this function has returned: typed, filter and
  // next are therefore held by value, while seen must be a variable that outlives the trigger.
  WhenModal([&seen, typed, filter, next](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // qFatal ends the whole run. A QVERIFY here would only leave the lambda, and the modal window
    // would go on waiting for an answer.
    if (!dialog) qFatal("the modal window is no file dialog");
    // Recorded before anything is changed below, or the test would read back its own filter and
    // name.
    seen = {dialog->objectName(), dialog->windowTitle(), NameBox(dialog)->text(),
            dialog->selectedNameFilter(), dialog->nameFilters()};
    // An empty filter leaves the dialog's own choice in force. The name goes in after the filter,
    // so it is the last thing set before accepting.
    if (!filter.isEmpty()) dialog->selectNameFilter(filter);
    NameBox(dialog)->setText(typed);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, the call through
    // the base still runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();  // as the Save or Open button does
    // Only now, with this dialog answered, is the next answer armed, so it waits for the window
    // that follows.
    if (next) next();
  });
}

// What a message box showed.
struct BoxSeen {
  QString title, text, detail;
  // Starts at a value that no test here expects, so a box that never appeared fails the icon
  // check.
  QMessageBox::Icon icon = QMessageBox::Critical;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Works like AnswerFileDialog(): armed beforehand, with seen outliving the modal loop, and next
// run once this box is answered.
void AnswerMessageBox(BoxSeen& seen, QMessageBox::StandardButton answer,
                      std::function<void()> next = {}) {
  WhenModal([&seen, answer, next](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) qFatal("the modal window is no message box");
    seen = {
        box->windowTitle(),
        box->text(),
        box->informativeText(),
        box->icon(),
        box->standardButtons(),
        box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton};
    // button() gives null for a button the box lacks, so this check has to precede the click.
    if (!box->button(answer))
      qFatal("the message box \"%s\" has no such button", qPrintable(box->text()));
    box->button(answer)->click();
    if (next) next();
  });
}

using yamikaze::testing::ReadBytes;

}  // namespace

// QTest runs all the tests on one object, so dir_ and the files in it are shared, and each test
// uses file names of its own. The main window is made anew for each test, since the tests read
// what a dialog shows the first time it opens.
class FileDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    form_ = std::make_unique<Form1>();
    form_->outputtxt().setText(QStringLiteral("夜露死苦"));
  }
  void cleanup() { form_.reset(); }

  void saveDialogAddsTxtAndRemembersName();
  void openDialogStartsEmptyAndRemembersName();
  void questionsAndMessagesHaveNoIconAndTheTitle();

 private:
  // name must be the object name of an existing action, as the lookup is not checked.
  void trigger(const char* name) {
    form_->findChild<QAction*>(QString::fromLatin1(name))->trigger();
  }
  QString path(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  std::unique_ptr<Form1> form_;
};

void FileDialogsTest::saveDialogAddsTxtAndRemembersName() {
  DialogSeen first, second;

  AnswerFileDialog(first, path(QStringLiteral("bare")));
  trigger("hozon");
  QCOMPARE(first.objectName, QStringLiteral("CommonDialog2"));
  QCOMPARE(first.title, QStringLiteral("名前をつけて保存"));
  QCOMPARE(first.filters, kFilters);
  QCOMPARE(first.filter, kFilters[0]);
  QCOMPARE(first.name, QStringLiteral(".txt"));
  // Two Shift_JIS bytes for each of the four characters, then a CRLF that the text set in init()
  // does not contain: ten bytes.
  QCOMPARE(ReadBytes(path(QStringLiteral("bare.txt"))),
           QByteArray("\x96\xE9\x98\x49\x8E\x80\x8B\xEA\r\n"));

  // Remembered name; the first filter in force again; no suffix under すべてのファイル.
  AnswerFileDialog(second, path(QStringLiteral("plain")), kFilters[1]);
  trigger("hozon");
  // The name comes back as it was saved, with the added suffix but without the folder that was
  // typed.
  QCOMPARE(second.name, QStringLiteral("bare.txt"));
  QCOMPARE(second.filter, kFilters[0]);
  QVERIFY(QFile::exists(path(QStringLiteral("plain"))));
  QVERIFY(!QFile::exists(path(QStringLiteral("plain.txt"))));
}

void FileDialogsTest::openDialogStartsEmptyAndRemembersName() {
  QFile file(path(QStringLiteral("in.txt")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  // No line end here, yet the box is expected to show one after loading: "abc" becomes "abc\r\n".
  file.write("abc");
  file.close();
  DialogSeen first, second;

  AnswerFileDialog(first, path(QStringLiteral("in.txt")));
  trigger("open");
  QCOMPARE(first.objectName, QStringLiteral("CommonDialog1"));
  QCOMPARE(first.title, QStringLiteral("開く"));
  QCOMPARE(first.filters, kFilters);
  QCOMPARE(first.filter, kFilters[0]);
  QCOMPARE(first.name, QString());
  QCOMPARE(form_->textinput().text(), QStringLiteral("abc\r\n"));

  // Cancelling changes nothing, and the name stays remembered.
  WhenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
  // Differs from the file's content, so a load in spite of the cancel would show.
  form_->textinput().setText(QStringLiteral("typed"));
  trigger("open");
  QCOMPARE(form_->textinput().text(), QStringLiteral("typed"));

  AnswerFileDialog(second, path(QStringLiteral("in.txt")));
  trigger("open");
  QCOMPARE(second.name, QStringLiteral("in.txt"));
}

void FileDialogsTest::questionsAndMessagesHaveNoIconAndTheTitle() {
  // The file must exist for the overwrite question to come up, and it is empty so that any byte
  // written to it shows at the end.
  QFile file(path(QStringLiteral("old.txt")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  // This character has no Shift_JIS code, which brings up the UTF-8 question after the overwrite
  // question.
  form_->outputtxt().setText(QStringLiteral("ゔ"));
  DialogSeen dialog;
  BoxSeen overwrite, utf8, error;

  // Three windows in a row for one save: the file dialog, the overwrite question answered Yes, the
  // UTF-8 question answered No. Each answer arms the next. Capturing by reference is sound because
  // trigger() returns before these locals end.
  AnswerFileDialog(dialog, path(QStringLiteral("old.txt")), {}, [&] {
    AnswerMessageBox(overwrite, QMessageBox::Yes, [&] { AnswerMessageBox(utf8, QMessageBox::No); });
  });
  trigger("hozon");
  form_->outputtxt().setText(QStringLiteral("夜露死苦"));
  // old.txt is a file, so nothing can be saved beneath it and the write fails. The text was put
  // back to one Shift_JIS can hold, so that the error box is the next window after the dialog.
  AnswerFileDialog(dialog, path(QStringLiteral("old.txt/under.txt")), {},
                   [&] { AnswerMessageBox(error, QMessageBox::Ok); });
  trigger("hozon");

  const QString title = QStringLiteral("ヤミカゼ");
  QCOMPARE(overwrite.title, title);
  QCOMPARE(overwrite.text, QStringLiteral("既存のファイルに上書きしますか？"));
  QCOMPARE(overwrite.icon, QMessageBox::NoIcon);
  QCOMPARE(overwrite.buttons, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(overwrite.defaultButton, QMessageBox::Yes);
  QCOMPARE(utf8.title, title);
  QCOMPARE(utf8.text, QStringLiteral("ゔ や絵文字など、Shift_JIS にない文字があります。\n"
                                     "UTF-8 で保存しますか？\n"
                                     "「いいえ」なら保存しません。"));
  QCOMPARE(utf8.icon, QMessageBox::NoIcon);
  QCOMPARE(utf8.buttons, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(ReadBytes(path(QStringLiteral("old.txt"))), QByteArray());  // No: nothing written
  QCOMPARE(error.title, title);
  QCOMPARE(error.text, QStringLiteral("ファイルの書き込みエラーです。"));
  QCOMPARE(error.detail, QStringLiteral("保存先のパスの途中にフォルダーでないものがあります。"));
  QCOMPARE(error.icon, QMessageBox::NoIcon);
  // QCOMPARE wants the same type on both sides, so the single button is wrapped as a set of
  // buttons.
  QCOMPARE(error.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
