// Under the C locale the program's dialogs still speak Japanese: the file
// dialog's folder, size and date columns as well as its buttons and headers,
// which Qt writes in the desktop's locale where the program does not set its
// own. The test sets the C locale itself, before Qt reads it, so that it
// shows this whatever locale it is run in.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>

#include "japanese_translation.h"
#include "prompts.h"
#include "wait_ceiling.h"
#include "when_modal.h"

namespace {

using yamikaze::testing::WhenModal;

// One row of the dialog's detail view, column by column, as the user reads it.
struct RowShown {
  QString name, size, type, date;
};

// What the open dialog showed of a folder: its column headers and its rows.
struct DialogShown {
  QStringList headers;
  QList<RowShown> rows;
  QString openButton, cancelButton;
};

RowShown ReadRow(const QAbstractItemModel& model, const QModelIndex& root, int row) {
  auto at = [&](int column) { return model.index(row, column, root).data().toString(); };
  return {at(0), at(1), at(2), at(3)};
}

// Once the view has the folder's rows with their details, reads them.
DialogShown ReadDialog(QFileDialog& dialog, const QString& folder, int rowsExpected) {
  dialog.setDirectory(folder);
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) qFatal("the file dialog has no detail view");
  const QAbstractItemModel& model = *view->model();
  auto loaded = [&] {
    const QModelIndex root = view->rootIndex();
    if (model.rowCount(root) != rowsExpected) return false;
    for (int row = 0; row < rowsExpected; ++row)
      if (ReadRow(model, root, row).date.isEmpty()) return false;
    return true;
  };
  if (!QTest::qWaitFor(loaded, yamikaze::testing::WaitCeilingMs()))
    qFatal("the file dialog did not list the folder");
  DialogShown shown;
  for (int column = 0; column < 4; ++column)
    shown.headers << model.headerData(column, Qt::Horizontal).toString();
  for (int row = 0; row < rowsExpected; ++row) shown.rows << ReadRow(model, view->rootIndex(), row);
  const auto buttons = dialog.findChildren<QPushButton*>();
  for (QPushButton* button : buttons) {
    if (button->text().startsWith(QStringLiteral("開く"))) shown.openButton = button->text();
    if (button->text() == QStringLiteral("キャンセル")) shown.cancelButton = button->text();
  }
  return shown;
}

}  // namespace

class JapaneseDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void theLocaleIsC() {
    // Without this the rest shows nothing: Qt would be Japanese anyway.
    QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
  }

  void fileDialogColumnsAreJapanese() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("フォルダ")));
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(90, 'x')), 90);
    file.close();
    const QDateTime modified = QFileInfo(file).lastModified();

    QWidget window;
    DialogPrompts prompts(&window);
    DialogShown shown;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) qFatal("the modal window is no file dialog");
      shown = ReadDialog(*dialog, dir.path(), 2);
      dialog->reject();
    });
    QVERIFY(!prompts.chooseFileToOpen());

    QCOMPARE(shown.headers, QStringList({QStringLiteral("名前"), QStringLiteral("サイズ"),
                                         QStringLiteral("タイプ"), QStringLiteral("更新日")}));
    QCOMPARE(shown.openButton, QStringLiteral("開く(&O)"));
    QCOMPARE(shown.cancelButton, QStringLiteral("キャンセル"));
    QCOMPARE(shown.rows.size(), 2);
    // Folders first, then files.
    const RowShown& folder = shown.rows[0];
    const RowShown& text = shown.rows[1];
    QCOMPARE(folder.name, QStringLiteral("フォルダ"));
    QCOMPARE(folder.type, QStringLiteral("フォルダー"));
    QCOMPARE(folder.size, QString());
    QCOMPARE(text.name, QStringLiteral("a.txt"));
    QCOMPARE(text.size, QStringLiteral("90 バイト"));
    // Year/month/day and the time, as a Japanese desktop writes them.
    QCOMPARE(text.date, QLocale(QLocale::Japanese).toString(modified, QLocale::ShortFormat));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$"))
                 .match(text.date)
                 .hasMatch(),
             qPrintable(text.date));
    QVERIFY2(!text.type.contains(QStringLiteral("text")), qPrintable(text.type));
  }
};

int main(int argc, char* argv[]) {
  qputenv("LANG", "C");
  qputenv("LC_ALL", "C");
  qunsetenv("LANGUAGE");
  QApplication app(argc, argv);
  InstallJapaneseTranslation(app);
  UseJapaneseLocale();
  JapaneseDialogsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "japanese_dialogs_test.moc"
