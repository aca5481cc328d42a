// The notice after a file read on a guess or with replaced bytes offers the
// file's other readings as buttons beside OK; pressing one reads the file
// again in that encoding into the input box, as one edit that Ctrl+Z takes
// back to what the open gave. Through the real window and its own message
// box, whose buttons are pressed as the user would.
#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <deque>

#include "file_bytes.h"
#include "file_commands.h"
#include "form1.h"
#include "message_box_prompts.h"
#include "prompts.h"
#include "shown_form1.h"
#include "text_box.h"
#include "when_modal.h"

namespace {

using yamikaze::testing::WhenModal;
using yamikaze::testing::WriteBytes;

// The captions of the box's buttons, left to right. Where OK stands among
// them is the desktop's way (Windows' puts it first, GNOME's last).
QStringList Captions(const QMessageBox& box) {
  QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
  std::sort(buttons.begin(), buttons.end(),
            [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
  QStringList captions;
  for (const QPushButton* button : buttons) captions << button->text();
  return captions;
}

const QString kOk = QStringLiteral("OK");
const QString kEscape = QStringLiteral("(Esc)");
const QString kAsUtf8 = QStringLiteral("UTF-8 として開き直す");
const QString kAsShiftJis = QStringLiteral("Shift_JIS として開き直す");
const QString kAsEucJp = QStringLiteral("EUC-JP として開き直す");

}  // namespace

class ReopenTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void noticeOffersTheOtherReadings_data();
  void noticeOffersTheOtherReadings();
  void reopenIsOneUndoableEdit();

 private:
  // Opens the file and answers the notice by the button of that caption
  // (kEscape for Esc); the notice's text and its buttons' captions.
  QStringList openAndPress(const QByteArray& file, const QString& caption);
  QPlainTextEdit* inputBox() const { return Child<QPlainTextEdit>(*form_, "textinput"); }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Form1> form_;
  std::unique_ptr<MessageBoxPrompts> prompts_;
};

void ReopenTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  form_ = ShowForm1();
  prompts_ = std::make_unique<MessageBoxPrompts>(form_.get());
  form_->findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(prompts_.get());
}

void ReopenTest::cleanup() {
  form_.reset();
  prompts_.reset();
  dir_.reset();
}

QStringList ReopenTest::openAndPress(const QByteArray& file, const QString& caption) {
  const QString path = dir_->filePath(QStringLiteral("in.txt"));
  WriteBytes(path, file);
  prompts_->fileNames.push_back(path);
  QStringList seen;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) qFatal("the modal window is no message box");
    seen << box->text() << Captions(*box);
    if (caption == kEscape) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    for (QPushButton* button : box->findChildren<QPushButton*>())
      if (button->text() == caption) return button->click();
    box->done(QMessageBox::Ok);  // a button the test looked for in vain: the captions tell
  });
  form_->findChild<QAction*>(QStringLiteral("open"))->trigger();
  return seen;
}

void ReopenTest::noticeOffersTheOtherReadings_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("buttons");  // OK, and the reopen buttons in their order
  QTest::addColumn<QString>("pressed");
  QTest::addColumn<QString>("inputBox");

  // B1 DD: Shift_JIS's ｱﾝ, EUC-JP's 榎; C8 BA: ﾈｺ, EUC-JP's kanji, UTF-8's Ⱥ.
  QTest::newRow("guessed Shift_JIS, reopened as EUC-JP")
      << QByteArray("\xB1\xDD") << QStringList{kAsEucJp, kOk} << kAsEucJp
      << QStringLiteral("榎\r\n");
  QTest::newRow("guessed Shift_JIS, reopened as UTF-8")
      << QByteArray("\xC8\xBA\r\n") << QStringList{kAsUtf8, kAsEucJp, kOk} << kAsUtf8
      << QStringLiteral("\u023A\r\n");
  // よろしくよろしく in UTF-8 and a damaged byte, FF, which Windows' Shift_JIS
  // reads (U+F8F3) and EUC-JP does not.
  QTest::newRow("damaged UTF-8, reopened as Shift_JIS")
      << QByteArray(
             "\xE3\x82\x88\xE3\x82\x8D\xE3\x81\x97\xE3\x81\x8F\xE3\x82\x88\xE3\x82\x8D"
             "\xE3\x81\x97\xE3\x81\x8F\xFF")
      << QStringList{kAsShiftJis, kOk} << kAsShiftJis
      << QStringLiteral("繧医ｍ縺励￥繧医ｍ縺励￥\uF8F3\r\n");
  QTest::newRow("OK keeps the reading")
      << QByteArray("\xB1\xDD") << QStringList{kAsEucJp, kOk} << kOk << QStringLiteral("ｱﾝ\r\n");
  QTest::newRow("Esc keeps the reading") << QByteArray("\xB1\xDD") << QStringList{kAsEucJp, kOk}
                                         << kEscape << QStringLiteral("ｱﾝ\r\n");
  QTest::newRow("replaced bytes and no other reading: OK alone")
      << QByteArray("\x85\x40") << QStringList{kOk} << kOk << QStringLiteral("\uFFFD@\r\n");
}

void ReopenTest::noticeOffersTheOtherReadings() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, buttons);
  QFETCH(QString, pressed);
  QFETCH(QString, inputBox);

  const QStringList seen = openAndPress(file, pressed);

  QVERIFY(!seen.isEmpty());
  QStringList shownButtons = seen.mid(1);
  QCOMPARE(shownButtons.removeAll(kOk), 1);
  buttons.removeAll(kOk);
  QCOMPARE(shownButtons, buttons);
  QCOMPARE(form_->textinput().text(), inputBox);
  // A reading chosen is told nothing more: no second box showed.
  QVERIFY(!QApplication::activeModalWidget());
}

// One Ctrl+Z after the reopen gives back what the open gave, the redo key
// the reopen again; the open itself started the box's history afresh, so
// the text before the open is not brought back by undo.
void ReopenTest::reopenIsOneUndoableEdit() {
  form_->textinput().setText(QStringLiteral("before"));
  openAndPress(QByteArray("\xC8\xBA\r\n\xB1\xDD\r\n"), kAsEucJp);
  const QString reopened = form_->textinput().text();
  QVERIFY(reopened != QStringLiteral("ﾈｺ\r\nｱﾝ\r\n"));
  QVERIFY(!reopened.contains(u'\uFFFD'));

  inputBox()->setFocus();
  QTest::keyClick(inputBox(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(form_->textinput().text(), QStringLiteral("ﾈｺ\r\nｱﾝ\r\n"));
  QVERIFY(!inputBox()->document()->isUndoAvailable());
  QTest::keyClick(inputBox(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(form_->textinput().text(), reopened);
}

QTEST_MAIN(ReopenTest)
#include "reopen_test.moc"
