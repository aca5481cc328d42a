// The name box of the program's own file dialogs: a full path typed into it
// and Enter choose that file at once, and no completion list shows, neither
// while the dialog is open nor after it has closed.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "form1.h"
#include "text_box.h"

namespace {

QLineEdit* NameBox(QWidget* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// What the name box was like while the path was typed.
struct Typed {
  bool sawDialog = false;
  bool hadCompleter = true;
  bool popupShowed = false;
  bool active = false;
  bool stayedOpen = false;
};

// Types the path into the name box of the next file dialog, key by key, lets
// the dialog's file model read the folder, then presses Enter.
void TypeIntoNextDialog(Typed& typed, const QString& path) {
  QTimer::singleShot(10, [&typed, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      TypeIntoNextDialog(typed, path);
      return;
    }
    typed.sawDialog = true;
    QLineEdit* nameBox = NameBox(dialog);
    // As on a desktop, the name box has the keyboard; without it the dialog
    // puts the name of a file it finds in its list into the box.
    dialog->activateWindow();
    typed.active = QTest::qWaitForWindowActive(dialog);
    nameBox->setFocus();
    typed.hadCompleter = nameBox->completer() != nullptr;
    nameBox->selectAll();
    QTest::keyClicks(nameBox, path);
    QTest::qWait(200);
    typed.popupShowed = QApplication::activePopupWidget() != nullptr;
    QTest::keyClick(nameBox, Qt::Key_Return);
    // A dialog that did not take the name fails the test instead of hanging it.
    if (dialog->isVisible()) {
      typed.stayedOpen = true;
      dialog->reject();
    }
  });
}

}  // namespace

class FileDialogNameBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void fullPathAndEnterChooseTheFile_data();
  void fullPathAndEnterChooseTheFile();
};

void FileDialogNameBoxTest::fullPathAndEnterChooseTheFile_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("open") << QStringLiteral("open");
  QTest::newRow("save as") << QStringLiteral("hozon");
}

void FileDialogNameBoxTest::fullPathAndEnterChooseTheFile() {
  QFETCH(QString, command);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("a.txt"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("abc");
  file.close();
  Form1 form;
  form.show();
  form.outputtxt().setText(QStringLiteral("xyz"));
  auto* action = form.findChild<QAction*>(command);

  // Twice: the second time the dialog is shown again, as the user reopens it.
  for (int round = 0; round < 2; ++round) {
    Typed typed;
    TypeIntoNextDialog(typed, path);
    if (command == u"hozon")
      QTimer::singleShot(600, [] {
        // The overwrite question on the second round: Yes.
        if (QWidget* box = QApplication::activeModalWidget();
            box && !qobject_cast<QFileDialog*>(box))
          QTest::keyClick(box, Qt::Key_Return);
      });
    action->trigger();
    QVERIFY(typed.sawDialog);
    QVERIFY(typed.active);
    QVERIFY2(!typed.hadCompleter, "the name box has a completer");
    QVERIFY2(!typed.popupShowed, "a completion list showed while typing");
    QVERIFY2(!typed.stayedOpen, "the dialog did not take the name on Enter");
    QTest::qWait(300);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    if (command == u"open") {
      QCOMPARE(form.textinput().text(), QStringLiteral("abc\r\n"));
      form.textinput().setText(QString());
    } else {
      QFile saved(path);
      QVERIFY(saved.open(QIODevice::ReadOnly));
      QCOMPARE(saved.readAll(), QByteArray("xyz\r\n"));
    }
  }
}

QTEST_MAIN(FileDialogNameBoxTest)
#include "file_dialog_name_box_test.moc"
