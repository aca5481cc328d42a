// Qt's standard buttons and dialogs speak Japanese in the program.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "japanese_translation.h"

class JapaneseTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void standardButtonsAreJapanese() {
    // Must come before the box is built, which looks up its button texts as it creates them.
    QVERIFY(InstallJapaneseTranslation(*qApp));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ヤミカゼ"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    // Ok is only logged; the checks below cover Yes and No.
    qDebug() << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::No)->text()
             << box.button(QMessageBox::Ok)->text();
    // A substring match, so a mnemonic after the word, as in はい(&Y), still passes.
    QVERIFY(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
    QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
  }
};

// Supplies the QApplication that qApp and the message box need.
QTEST_MAIN(JapaneseTranslationTest)
#include "japanese_translation_test.moc"
