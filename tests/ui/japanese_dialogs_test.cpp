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
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <utility>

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

  // Every column but the name is as wide as its widest text, its header's
  // too, so that nothing of the type, size or date is cut.
  void fileDialogColumnsFitTheirTexts() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("フォルダ")));
    for (const auto& [name, size] :
         {std::pair{"a.txt", 90}, std::pair{"b.txt", 5300}, std::pair{"c.txt", 2'400'000}}) {
      QFile file(dir.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(size));
    }

    QWidget window;
    DialogPrompts prompts(&window);
    QStringList cut;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) qFatal("the modal window is no file dialog");
      ReadDialog(*dialog, dir.path(), 4);
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      auto cutTexts = [&] {
        cut = CutTexts(*view);
        return cut.isEmpty();
      };
      [[maybe_unused]] const bool fitted =
          QTest::qWaitFor(cutTexts, yamikaze::testing::WaitCeilingMs());
      dialog->reject();
    });
    QVERIFY(!prompts.chooseFileToOpen());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
  }

 private:
  // The texts of the view's columns but the name, headers included, that are
  // wider than their column with the margins the style draws them in, each
  // with the width it needs and the column's.
  static QStringList CutTexts(const QTreeView& view) {
    const QAbstractItemModel& model = *view.model();
    const QHeaderView& header = *view.header();
    const int cellMargin =
        view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const int headerMargin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    QStringList cut;
    auto check = [&](int column, const QString& text, const QWidget& widget, int margin) {
      const int needed = widget.fontMetrics().horizontalAdvance(text) + 2 * margin;
      const int width = header.sectionSize(column);
      if (needed > width)
        cut << QStringLiteral("%1 (%2 px in %3)").arg(text).arg(needed).arg(width);
    };
    for (int column = 1; column < model.columnCount(view.rootIndex()); ++column) {
      check(column, model.headerData(column, Qt::Horizontal).toString(), header, headerMargin);
      for (int row = 0; row < model.rowCount(view.rootIndex()); ++row)
        check(column, model.index(row, column, view.rootIndex()).data().toString(), view,
              cellMargin);
    }
    return cut;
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
