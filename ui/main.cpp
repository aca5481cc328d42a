#include <QApplication>

#include "form1.h"
#include "program_icon.h"

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  QApplication::setWindowIcon(ProgramIcon());
  Form1 form1;
  form1.show();
  return QApplication::exec();
}
