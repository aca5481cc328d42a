// The wall time of open and save as on large files, from the command to the
// text shown or the file written, and the share of each step in it:
//   files_bench [megabytes]     (default 10; QT_QPA_PLATFORM=offscreen without a desktop)
//
// The file is ordinary lines of about 50 bytes in code page 932 (kanji, kana,
// half-width katakana, punctuation, Latin letters and digits) with CR LF, as
// many as make the given size. The dialogs are answered in advance.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

#include "file_commands.h"
#include "file_replacement.h"
#include "form1.h"
#include "large_file.h"
#include "scripted_prompts.h"
#include "text_box.h"
#include "text_encoding.h"
#include "text_file.h"
#include "wall_time.h"

namespace {

// One line of each kind, repeated in turn; every character has a code in code page 932.
constexpr const char16_t* kLines[] = {
    u"夜露死苦、魅婁鬼威です。喧嘩上等！",
    u"ｶﾞﾝﾊﾞﾚ 2024年 パーティーのチラシ ABC",
    u"暴走族の集会は土曜日の夜、いっしょに行こう。～①",
    u"フォークとチェーンを持ってこい！ﾖﾛｼｸ C:\\",
};

void Trigger(Form1& form, const char* action) {
  form.findChild<QAction*>(QString::fromLatin1(action))->trigger();
  QApplication::processEvents();  // layout and painting of the new text
  form.repaint();
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 10;
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("source.txt"));
  const QByteArray file = RepeatedLines(kLines, static_cast<qint64>(megabytes * 1000 * 1000));
  if (!WriteFile(source, file)) return 2;

  Form1 form;
  ScriptedPrompts prompts;
  form.findChild<FileCommands*>(QStringLiteral("fileCommands"))->usePrompts(&prompts);
  form.show();
  while (!form.windowHandle()->isExposed())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);

  // Open, whole, then its steps alone.
  prompts.fileNames.push_back(source);
  const double open = Seconds([&] { Trigger(form, "open"); });
  QString boxText;
  const double readStep = Seconds([&] { boxText = *ReadTextFile(source); });
  const double fillStep = Seconds([&] {
    form.textinput().setText(boxText);
    QApplication::processEvents();
    form.repaint();
  });

  // Save as of the same text from the output box, whole, then its steps alone.
  form.outputtxt().setText(boxText);
  QApplication::processEvents();
  const QString target = dir.filePath(QStringLiteral("saved.txt"));
  prompts.fileNames.push_back(target);
  const double save = Seconds([&] { Trigger(form, "hozon"); });
  const bool savedExactly = ReadBytes(target) == file + "\r\n";
  QString outputText;
  std::optional<QByteArray> bytes;
  const double takeStep = Seconds([&] { outputText = form.outputtxt().text(); });
  const double encodeStep = Seconds([&] { bytes = EncodeCodePage932(outputText + "\r\n"); });
  const QString step = dir.filePath(QStringLiteral("step.txt"));
  const double writeStep = Seconds([&] { WriteWholeFile(step, *bytes); });
  // A hard link makes the save write in place, a copy of the old file kept meanwhile.
  if (::link(QFile::encodeName(step).constData(),
             QFile::encodeName(dir.filePath(QStringLiteral("link.txt"))).constData()) != 0)
    return 2;
  const double inPlaceStep = Seconds([&] { WriteWholeFile(step, *bytes); });

  // Save as in UTF-8: one character outside code page 932 at the end, Yes to UTF-8.
  form.outputtxt().setText(boxText + QStringLiteral("ゔ"));
  QApplication::processEvents();
  prompts.fileNames.push_back(dir.filePath(QStringLiteral("utf8.txt")));
  prompts.answers.push_back(true);
  const double saveUtf8 = Seconds([&] { Trigger(form, "hozon"); });

  std::printf("file: %.1f MB code page 932, %lld UTF-16 code units, %d lines\n", file.size() / 1e6,
              static_cast<long long>(boxText.size()),
              form.findChild<QPlainTextEdit*>(QStringLiteral("textinput"))->blockCount());
  std::printf("open, command to text shown:                 %8.3f s\n", open);
  std::printf("  read, decode and split the file:           %8.3f s\n", readStep);
  std::printf("  set and show textinput:                    %8.3f s\n", fillStep);
  std::printf("save as, command to file written:            %8.3f s\n", save);
  std::printf("  read outputtxt as CR LF text:              %8.3f s\n", takeStep);
  std::printf("  encode in code page 932:                   %8.3f s\n", encodeStep);
  std::printf("  write (new file renamed over the old):     %8.3f s\n", writeStep);
  std::printf("  write in place, the old copied aside first: %7.3f s\n", inPlaceStep);
  std::printf("save as in UTF-8 (after trying code page 932): %6.3f s\n", saveUtf8);
  const bool quiet = prompts.shown.size() == 4;  // three dialogs and the UTF-8 question
  if (!savedExactly || !quiet)
    std::printf("FAILED: %s\n", savedExactly ? "unexpected prompts" : "the saved file differs");
  return savedExactly && quiet ? 0 : 1;
}
