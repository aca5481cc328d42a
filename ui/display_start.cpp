#include "display_start.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// What the program says when no window can be opened.
constexpr std::string_view kNoDisplay =
    "yamikaze: ディスプレイに接続できないため、ウィンドウを開けません"
    "（DISPLAY または WAYLAND_DISPLAY を確かめてください）。\n";

// The forms of Qt's option that chooses the platform.
constexpr std::string_view kPlatformOptions[] = {"-platform", "--platform"};

bool PlatformChosen(int argc, char* argv[]) {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i)
    for (std::string_view option : kPlatformOptions)
      if (argv[i] == option) return true;
  return false;
}

// Qt's messages while the platform starts, held back: they are shown once it
// has started, and dropped when it fails, which Qt reports as fatal.
QList<QPair<QtMsgType, QString>> heldMessages;
QtMessageHandler previousHandler = nullptr;
// The arguments as given, and their judge, for a start that fails.
QStringList givenArguments;
ArgumentJudge argumentJudge = nullptr;

// Qt's state is half made: no clean-up runs.
[[noreturn]] void EndAtOnce(int status) {
  std::fflush(stderr);
  std::_Exit(status);
}

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    if (const std::optional<int> status = argumentJudge(givenArguments)) EndAtOnce(*status);
    std::fwrite(kNoDisplay.data(), 1, kNoDisplay.size(), stderr);
    EndAtOnce(kExitNoDisplay);
  }
  heldMessages.append({type, message});
}

void ShowHeldMessages() {
  qInstallMessageHandler(previousHandler);
  for (const auto& [type, message] : std::as_const(heldMessages))
    previousHandler(type, QMessageLogContext(), message);
  heldMessages.clear();
}

}  // namespace

void PreferX11(int argc, char* argv[]) {
  if (!PlatformChosen(argc, argv) && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

std::unique_ptr<QApplication> StartApplication(int& argc, char* argv[], ArgumentJudge judge) {
  for (int i = 0; i < argc; ++i) givenArguments << QString::fromLocal8Bit(argv[i]);
  argumentJudge = judge;
  previousHandler = qInstallMessageHandler(HoldMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  ShowHeldMessages();
  givenArguments.clear();
  return app;
}
