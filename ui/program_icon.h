// The program's 16 by 16 icon, carried by every window of the program.
#pragma once

#include <QIcon>

QIcon ProgramIcon();
