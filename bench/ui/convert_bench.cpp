// The wall time of the convert command on a large input, from the click of
// 変換！ to the result shown, and the share of each step in it:
//   convert_bench [megabytes]     (default 10; QT_QPA_PLATFORM=offscreen without a desktop)
//
// The input is ordinary lines of about 50 bytes in UTF-8 (kana, kanji,
// punctuation, Latin letters and digits), as many as make the given size.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <cstdio>
#include <functional>

#include "conversion.h"
#include "form1.h"
#include "text_box.h"
#include "wall_time.h"

namespace {

// One line of each kind, repeated in turn.
constexpr const char16_t* kLines[] = {
    u"よろしく、ミルキーです。ケンカジョウトウ！",
    u"ｶﾞﾝﾊﾞﾚ 2024年 パーティーのチラシ ABC",
    u"暴走族の集会は土曜日の夜、いっしょに行こう。",
    u"フォークとチェーンを持ってこい！ﾖﾛｼｸ",
};

QString MakeInput(qint64 bytes) {
  QString text;
  qint64 utf8 = 0;
  for (int i = 0; utf8 < bytes; ++i) {
    const QString line = QString::fromUtf16(kLines[i % std::size(kLines)]);
    text += line;
    text += QStringLiteral("\r\n");
    utf8 += line.toUtf8().size() + 2;
  }
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 10;
  const QString input = MakeInput(static_cast<qint64>(megabytes * 1000 * 1000));

  Form1 form;
  form.show();
  while (!form.windowHandle()->isExposed())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double fill = Seconds([&] { form.textinput().setText(input); });
  QApplication::processEvents();

  auto* command1 = form.findChild<QPushButton*>(QStringLiteral("Command1"));
  const double whole = Seconds([&] {
    command1->click();
    QApplication::processEvents();  // layout and painting of the new text
    form.repaint();
  });

  // The steps of the command alone, each once more.
  QString read;
  QString converted;
  const double readStep = Seconds([&] { read = form.textinput().text(); });
  const double convertStep = Seconds([&] { converted = ConvertText(read); });
  const double showStep = Seconds([&] {
    form.outputtxt().setText(converted);
    QApplication::processEvents();
    form.repaint();
  });

  std::printf("input: %.1f MB UTF-8, %lld UTF-16 code units, %d lines\n", megabytes,
              static_cast<long long>(input.size()),
              form.findChild<QPlainTextEdit*>(QStringLiteral("textinput"))->blockCount());
  std::printf("setting the input box (not part of convert): %8.3f s\n", fill);
  std::printf("convert, click to result shown:              %8.3f s\n", whole);
  std::printf("  read textinput as CR LF text:              %8.3f s\n", readStep);
  std::printf("  engine Convert (with UTF-16 copies):       %8.3f s\n", convertStep);
  std::printf("  set and show outputtxt:                    %8.3f s\n", showStep);
  return converted == form.outputtxt().text() ? 0 : 1;
}
