#include <QApplication>

#include "form1.h"
#include "japanese_translation.h"
#include "program_icon.h"

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  InstallJapaneseTranslation(app);
  QApplication::setWindowIcon(ProgramIcon());
  Form1 form1;
  form1.show();
  return QApplication::exec();
}
