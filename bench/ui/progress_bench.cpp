// Open and convert of a large text in the window against a bare
// QPlainTextEdit holding the same text: the peak memory of each, the time
// from the command to the progress dialog's first update and to its
// appearance, and the longest time the window's thread went without
// handling its events while the command ran:
//   progress_bench [megabytes]     (default 100; QT_QPA_PLATFORM=offscreen without a desktop)
//
// Each measurement runs in a process of its own (this program, run again with
// the measurement's name), so that each peak is its own. The file is lines of
// code page 932 repeated up to the size, as files_bench makes its own (large_file.h).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "conversion.h"
#include "file_commands.h"
#include "form1.h"
#include "large_file.h"
#include "scripted_prompts.h"
#include "text_box.h"
#include "text_encoding.h"
#include "text_file.h"

namespace {

constexpr const char16_t* kLines[] = {
    u"夜露死苦、魅婁鬼威です。喧嘩上等！よろしくね",
    u"ｶﾞﾝﾊﾞﾚ 2024年 パーティーのチラシ ABC",
    u"暴走族の集会は土曜日の夜、いっしょに行こう。～①",
    u"フォークとチェーンを持ってこい！ﾖﾛｼｸ C:\\",
};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void WaitExposed(QWidget& window) {
  window.show();
  while (!window.windowHandle()->isExposed())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Shown(QWidget& window) {
  QApplication::processEvents();
  window.repaint();
}

// Watches the window's thread while a command runs: when the progress dialog
// first moves and first shows, and the longest gap between two of its ticks.
class Watch {
 public:
  explicit Watch(const QObject& form) : form_(form) {
    clock_.start();
    QObject::connect(&tick_, &QTimer::timeout, [this] { look(); });
    tick_.start(5);
  }
  void print(const char* command) const {
    std::printf("%s: first progress update %.3f s, dialog shown %.3f s, longest stall %.3f s\n",
                command, firstUpdate_, firstShown_, longestGap_);
  }

 private:
  void look() {
    const double now = clock_.elapsed() / 1e3;
    longestGap_ = std::max(longestGap_, now - last_);
    last_ = now;
    const auto* dialog = form_.findChild<QProgressDialog*>(QStringLiteral("progress"));
    if (!dialog) return;
    if (firstUpdate_ < 0 && dialog->value() > 0) firstUpdate_ = now;
    if (firstShown_ < 0 && dialog->isVisible()) firstShown_ = now;
  }

  const QObject& form_;
  QElapsedTimer clock_;
  QTimer tick_;
  double last_ = 0;
  double longestGap_ = 0;
  double firstUpdate_ = -1;
  double firstShown_ = -1;
};

int Measure(const char* what, const QString& source) {
  if (!std::strcmp(what, "bare-open")) {
    QPlainTextEdit edit;
    WaitExposed(edit);
    edit.setPlainText(*ReadTextFile(source));
    Shown(edit);
  } else if (!std::strcmp(what, "bare-convert")) {
    QPlainTextEdit input;
    QPlainTextEdit output;
    WaitExposed(input);
    WaitExposed(output);
    const QString text = *ReadTextFile(source);
    input.setPlainText(text);
    output.setPlainText(ConvertText(text));
    Shown(input);
    Shown(output);
  } else {
    Form1 form;
    ScriptedPrompts prompts;
    form.findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts);
    WaitExposed(form);
    QElapsedTimer clock;
    if (!std::strcmp(what, "open")) {
      prompts.fileNames.push_back(source);
      Watch watch(form);
      clock.start();
      form.findChild<QAction*>(QStringLiteral("open"))->trigger();
      Shown(form);
      watch.print("open");
    } else {
      form.textinput().setText(*ReadTextFile(source));
      Shown(form);
      Watch watch(form);
      clock.start();
      form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
      Shown(form);
      watch.print("convert");
    }
    std::printf("%s: %.3f s in all\n", what, clock.elapsed() / 1e3);
    std::printf("peak %s %.0f\n", what, PeakMegabytes());
    if (!prompts.shown.filter(QStringLiteral("message")).isEmpty()) return 1;
    const QString text = *ReadTextFile(source);
    const bool right = !std::strcmp(what, "open") ? form.textinput().text() == text
                                                  : form.outputtxt().text() == ConvertText(text);
    if (!right) std::printf("FAILED: the %s box does not hold the right text\n", what);
    return right ? 0 : 1;
  }
  std::printf("peak %s %.0f\n", what, PeakMegabytes());
  return 0;
}

// Runs one measurement in a process of its own and returns its peak in megabytes.
double Run(const char* what, const QString& source) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what), source});
  process.waitForFinished(-1);
  if (process.exitCode() != 0) std::printf("FAILED: %s\n", what);
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  double peak = -1;
  for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(QStringLiteral("peak ")))
      peak = line.section(u' ', 2).toDouble();
    else
      std::printf("  %s\n", qPrintable(line));
  }
  return peak;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc == 3) return Measure(argv[1], QString::fromLocal8Bit(argv[2]));

  const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("source.txt"));
  if (!WriteFile(source, RepeatedLines(kLines, static_cast<qint64>(megabytes * 1000 * 1000))))
    return 2;
  std::printf("file: %.0f MB code page 932\n", megabytes);
  const double bareOpen = Run("bare-open", source);
  const double open = Run("open", source);
  const double bareConvert = Run("bare-convert", source);
  const double convert = Run("convert", source);
  std::printf("peak memory, open:    %6.0f MB against a bare QPlainTextEdit's %6.0f MB (%.2fx)\n",
              open, bareOpen, open / bareOpen);
  std::printf("peak memory, convert: %6.0f MB against two bare QPlainTextEdits' %5.0f MB (%.2fx)\n",
              convert, bareConvert, convert / bareConvert);
  return open > 0 && convert > 0 ? 0 : 1;
}
