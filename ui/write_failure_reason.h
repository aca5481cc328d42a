// What the user is told beneath the write error: why the save failed, and
// where the old content was kept when the file itself may be half written.
#pragma once

#include <QString>

struct FileWrite;

QString WriteFailureReason(const FileWrite& write);
