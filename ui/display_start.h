// Starting the window system: the platform Qt is to use, and a clear word in
// place of Qt's abort when no display can be reached.
#pragma once

#include <QApplication>

#include <memory>
#include <optional>

// Exit status when the window system cannot be started.
constexpr int kExitNoDisplay = 1;

// Chooses X11 (xcb) when the user has chosen no platform (neither
// QT_QPA_PLATFORM nor -platform) and an X display exists: the windows open at
// their given places there, also under XWayland, while Wayland would ignore
// the places. A platform the user chose is left as it is.
void PreferX11(int argc, char* argv[]);

// Judges the program's arguments (its name first) before Qt has taken its
// own: prints why one is refused and returns the exit status, or nothing.
using ArgumentJudge = std::optional<int> (*)(const QStringList& arguments);

// The application, with its platform started. When the platform cannot be
// started, a wrong argument is refused first, by `judge`; otherwise it prints
// one line in Japanese and ends the program with kExitNoDisplay. Qt's own
// messages about it are not shown.
std::unique_ptr<QApplication> StartApplication(int& argc, char* argv[], ArgumentJudge judge);
