/*
 * Asks the user for file names and answers through modal dialogs, all of them children of one
 * window. The two file dialogs are made on first use and then kept; one shared routine runs them
 * and gives back a path or nothing. A path that was chosen is selected in its dialog again, so
 * that the next showing starts from it. The message boxes are built afresh for each call and gone
 * when it returns.
 */
#include "prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "fitted_file_columns.h"
#include "japanese_file_columns.h"
#include "name_box_without_completer.h"

namespace {

// The title every message box bears: the application's.
constexpr QStringView kMessageTitle = u"ヤミカゼ";

// The dialogs' titles.
constexpr QStringView kOpenTitle = u"開く";
constexpr QStringView kSaveTitle = u"名前をつけて保存";

// The filter entries of both dialogs, the first in force when a dialog opens.
constexpr QStringView kTextFilesFilter = u"テキストファイル(*.txt)";
constexpr QStringView kAllFilesFilter = u"すべてのファイル(*.*)";

// The save dialog's name at first, and the extension it adds to a name typed
// without one while the text-file entry is in force.
constexpr QStringView kInitialSaveName = u".txt";
constexpr QStringView kTextSuffix = u".txt";

QFileDialog* MakeFileDialog(QWidget* window, const QString& objectName, QStringView title,
                            QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode) {
  // The window owns the dialog, so the pointer that DialogPrompts keeps is good only while the
  // window lives.
  auto* dialog = new QFileDialog(window, title.toString());
  dialog->setObjectName(objectName);
  dialog->setAcceptMode(acceptMode);
  dialog->setFileMode(fileMode);
  // The save command asks about overwriting itself, after the dialog.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setNameFilters({kTextFilesFilter.toString(), kAllFilesFilter.toString()});
  new NameBoxWithoutCompleter(dialog);
  JapaneseFileColumns::Install(dialog);
  new FittedFileColumns(dialog);
  return dialog;
}

// Shows the dialog with the first filter in force and returns the chosen file.
std::optional<QString> RunFileDialog(QFileDialog& dialog) {
  // The dialog is reused, so without this the filter picked last time would still be in force.
  dialog.selectNameFilter(kTextFilesFilter.toString());
  // constFirst needs a list that is not empty, hence the second test.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

// Only the part after the last dot of the name counts: "notes" becomes "notes.txt", while
// "notes.md" and ".txt" itself stay as they are.
QString WithTextSuffixIfNone(const QString& path) {
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  return path + kTextSuffix.toString();
}

}  // namespace

DialogPrompts::DialogPrompts(QWidget* window) : window_(window) {}

std::optional<QString> DialogPrompts::chooseFileToOpen() {
  QFileDialog& dialog = openDialog();
  const auto path = RunFileDialog(dialog);
  if (path) dialog.selectFile(*path);
  return path;
}

std::optional<QString> DialogPrompts::chooseFileToSave() {
  QFileDialog& dialog = saveDialog();
  auto path = RunFileDialog(dialog);
  if (!path) return std::nullopt;
  // The suffix is added after the dialog has closed, so any question about overwriting must go by
  // the path returned here: "notes" may name an existing notes.txt.
  if (dialog.selectedNameFilter() == kTextFilesFilter) path = WithTextSuffixIfNone(*path);
  dialog.selectFile(*path);
  return path;
}

bool DialogPrompts::ask(const QString& question) {
  QMessageBox box(QMessageBox::NoIcon, kMessageTitle.toString(), question,
                  QMessageBox::Yes | QMessageBox::No, window_);
  box.setDefaultButton(QMessageBox::Yes);
  // Esc answers No, so whatever is not a Yes comes back as false.
  return box.exec() == QMessageBox::Yes;
}

void DialogPrompts::tell(const QString& message) { tellWithDetail(message, QString()); }

void DialogPrompts::tellWithDetail(const QString& message, const QString& detail) {
  QMessageBox box(QMessageBox::NoIcon, kMessageTitle.toString(), message, QMessageBox::Ok, window_);
  box.setInformativeText(detail);
  box.exec();
}

std::optional<qsizetype> DialogPrompts::tellWithChoices(const QString& message,
                                                        const QStringList& choices) {
  QMessageBox box(QMessageBox::NoIcon, kMessageTitle.toString(), message, QMessageBox::Ok, window_);
  QList<QAbstractButton*> buttons;
  // Kept in the order of the choices, so that a button's index here is its choice's index, however
  // the box lays the buttons out.
  for (const QString& choice : choices) buttons << box.addButton(choice, QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  // Once choices are added, Qt finds no escape button by itself among OK and action buttons, and
  // Esc would do nothing.
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  // OK is not in the list, so it gives -1; the second choice gives 1.
  const qsizetype chosen = buttons.indexOf(box.clickedButton());
  if (chosen < 0) return std::nullopt;
  return chosen;
}

QFileDialog& DialogPrompts::openDialog() {
  // AnyFile lets a name be accepted that does not exist, so the caller must still be ready for a
  // missing file.
  if (!openDialog_)
    openDialog_ = MakeFileDialog(window_, QStringLiteral("CommonDialog1"), kOpenTitle,
                                 QFileDialog::AcceptOpen, QFileDialog::AnyFile);
  return *openDialog_;
}

QFileDialog& DialogPrompts::saveDialog() {
  if (!saveDialog_) {
    saveDialog_ = MakeFileDialog(window_, QStringLiteral("CommonDialog2"), kSaveTitle,
                                 QFileDialog::AcceptSave, QFileDialog::AnyFile);
    // Done only at creation: on later calls it would wipe out the name last chosen.
    saveDialog_->selectFile(kInitialSaveName.toString());
  }
  return *saveDialog_;
}
