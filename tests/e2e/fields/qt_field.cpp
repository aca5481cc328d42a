// A Qt text field for the input-method tests: one line edit in a window
// titled "yamikaze-field-qt", which prints its whole text on a line of its
// own every time the text changes, so that a test reads what it holds.
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLineEdit field;
  field.setWindowTitle("yamikaze-field-qt");
  field.setMinimumWidth(480);
  QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
  });
  field.show();
  return application.exec();
}
