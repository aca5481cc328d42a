// A Qt window with one text field, for the input-method tests: each time
// its text changes it prints the whole text as one line on stdout.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLineEdit field;
  field.setWindowTitle("text field (Qt)");
  field.setMinimumWidth(400);
  QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
  });
  field.show();
  return application.exec();
}
