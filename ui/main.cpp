#include <QApplication>

#include "command_line.h"
#include "display_start.h"
#include "form1.h"
#include "japanese_translation.h"
#include "program_icon.h"
#include "window_destroyed_from_outside.h"

int main(int argc, char* argv[]) {
  if (const std::optional<int> status = AnswerInformationRequest(argc, argv)) return *status;
  PreferX11(argc, argv);
  const std::unique_ptr<QApplication> app =
      StartApplication(argc, argv, RefuseArgumentsQtDoesNotTake);
  if (const std::optional<int> status = RefuseLeftoverArguments(QApplication::arguments()))
    return *status;
  InstallJapaneseTranslation(*app);
  UseJapaneseLocale();
  QApplication::setWindowIcon(ProgramIcon());
  WindowDestroyedFromOutside destroyedFromOutside;
  app->installNativeEventFilter(&destroyedFromOutside);
  Form1 form1;
  form1.show();
  return QApplication::exec();
}
