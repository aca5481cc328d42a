#include "program_icon.h"

#include <QString>

// Outside any namespace, as Q_INIT_RESOURCE requires: the resource lives in a
// static library, so nothing would pull it into the program unless named here.
static void InitIconResource() { Q_INIT_RESOURCE(icons); }

QIcon ProgramIcon() {
  InitIconResource();
  return QIcon(QStringLiteral(":/icons/yamikaze.xpm"));
}
