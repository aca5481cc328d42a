// The name box of the program's own file dialogs: a full path typed into it
// and Enter choose that file at once, and no completion list shows, neither
// while the dialog is open nor after it has closed.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "form1.h"
#include "text_box.h"
#include "wait_ceiling.h"

namespace {

QLineEdit* NameBox(QWidget* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The folders the dialogs' file model has read, over every round: a dialog
// shown again finds its folder read already.
struct FoldersRead {
  QStringList folders;
  bool watching = false;

  void watch(QFileDialog* dialog) {
    if (watching) return;
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog,
                     [this](const QString& folder) { folders.append(folder); });
    watching = true;
  }

  // A completion list shows once the dialog's file model has read the typed
  // path's folder. The model is made to read it, as a completer would make
  // it; true once it has.
  bool readFolderOf(QFileDialog* dialog, const QString& path) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model || !watching) return false;
    const QString folder = QFileInfo(path).absolutePath();
    const QModelIndex index = model->index(folder);
    if (model->canFetchMore(index)) model->fetchMore(index);
    return QTest::qWaitFor([this, &folder] { return folders.contains(folder); },
                           yamikaze::testing::WaitCeilingMs());
  }
};

// What the name box was like while the path was typed.
struct Typed {
  bool sawDialog = false;
  bool hadCompleter = true;
  bool folderRead = false;
  bool popupShowed = false;
  bool active = false;
  bool stayedOpen = false;
};

// Types the path into the name box of the next file dialog, key by key, waits
// until the dialog's file model has read the path's folder, looks for a
// completion list, then presses Enter.
void TypeIntoNextDialog(Typed& typed, FoldersRead& read, const QString& path) {
  QTimer::singleShot(10, [&typed, &read, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      TypeIntoNextDialog(typed, read, path);
      return;
    }
    typed.sawDialog = true;
    read.watch(dialog);
    QLineEdit* nameBox = NameBox(dialog);
    // As on a desktop, the name box has the keyboard; without it the dialog
    // puts the name of a file it finds in its list into the box.
    dialog->activateWindow();
    typed.active = QTest::qWaitForWindowActive(dialog);
    nameBox->setFocus();
    typed.hadCompleter = nameBox->completer() != nullptr;
    nameBox->selectAll();
    QTest::keyClicks(nameBox, path);
    typed.folderRead = read.readFolderOf(dialog, path);
    typed.popupShowed = QApplication::activePopupWidget() != nullptr;
    QTest::keyClick(nameBox, Qt::Key_Return);
    // A dialog that did not take the name fails the test instead of hanging it.
    if (dialog->isVisible()) {
      typed.stayedOpen = true;
      dialog->reject();
    }
  });
}

// Answers Yes to the next question that is not a file dialog (the overwrite
// question), looking again until the command has finished.
void AnswerNextQuestion(std::shared_ptr<const bool> finished) {
  QTimer::singleShot(10, [finished] {
    if (*finished) return;
    QWidget* box = QApplication::activeModalWidget();
    if (box && !qobject_cast<QFileDialog*>(box))
      QTest::keyClick(box, Qt::Key_Return);
    else
      AnswerNextQuestion(finished);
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
  FoldersRead read;
  for (int round = 0; round < 2; ++round) {
    Typed typed;
    TypeIntoNextDialog(typed, read, path);
    const auto finished = std::make_shared<bool>(false);
    if (command == u"hozon") AnswerNextQuestion(finished);  // a.txt is there: overwrite, Yes
    action->trigger();
    *finished = true;
    QVERIFY(typed.sawDialog);
    QVERIFY(typed.active);
    QVERIFY2(!typed.hadCompleter, "the name box has a completer");
    QVERIFY2(typed.folderRead, "the dialog's file model did not read the folder");
    QVERIFY2(!typed.popupShowed, "a completion list showed while typing");
    QVERIFY2(!typed.stayedOpen, "the dialog did not take the name on Enter");
    // What closing the dialog posted is handled; the folder was read before
    // Enter, so the file model has nothing left to bring.
    QCoreApplication::processEvents();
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
