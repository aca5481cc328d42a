// The program's words at start, run as a process: --help and --version print
// and end without a display, other arguments are refused with status 2, Qt's
// own options still work, and a display that cannot be reached gives one
// Japanese line and status 1 instead of Qt's abort.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include "display_start.h"
#include "version.h"

namespace {

// Compared with the whole of stderr, final newline included, so one extra warning line from Qt
// fails the row.
const QString kNoDisplay = QStringLiteral(
    "yamikaze: ディスプレイに接続できないため、ウィンドウを開けません"
    "（DISPLAY または WAYLAND_DISPLAY を確かめてください）。\n");

// Builds the one line expected on stderr for a wrong argument. The argument stands in it exactly
// as typed, dashes included, so a row also proves which argument was picked out.
QString Refused(const QString& argument) {
  return QStringLiteral("yamikaze: 引数は取りません: ") + argument +
         QStringLiteral("（yamikaze --help を参照）\n");
}

// An X display that no server serves.
const QString kNoSuchDisplay = QStringLiteral(":9876");

// The -1 stays only when a run never finished, and no row expects it, so a hang or a failed start
// cannot pass for a real exit status.
struct Run {
  int status = -1;
  QString out, err;
};

// Runs the program with the arguments and with only the given window-system
// variables set (none of the test's own).
Run RunProgram(const QStringList& arguments, const QStringList& variables) {
  // Static, so all runs share one folder, which is removed when the test process ends. A warning
  // about the runtime folder would otherwise land in the stderr that the tests compare whole.
  static QTemporaryDir runtimeDir;  // a private XDG_RUNTIME_DIR keeps Qt quiet
  // Starts from the test's own environment, so that settings such as library paths still reach the
  // program; only the four variables that steer the choice of display are taken out.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
  // Splits at the first = only: section 0 is the name, and everything from section 1 on is the
  // value, so a value may itself hold an =. "DISPLAY=:9876" gives DISPLAY and ":9876".
  for (const QString& variable : variables)
    environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(YAMIKAZE_PROGRAM), arguments);
  // False after 20 seconds, and also when the program could not be started. The second wait reaps
  // the killed process before its QProcess is destroyed.
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  Run run;
  // For a crash, QProcess on Unix gives the signal number as exit code. Adding 128, as shells do,
  // keeps it apart from the statuses 0, 1 and 2: an abort, signal 6, becomes 134.
  run.status =
      process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

}  // namespace

// The first two tests run the built program as a child process and judge its status and output;
// platformChoice calls PreferX11 directly and reads the environment it leaves behind.
class StartChecksTest : public QObject {
  Q_OBJECT

 private slots:
  void informationNeedsNoDisplay_data();
  void informationNeedsNoDisplay();
  void wordsAtStart_data();
  void wordsAtStart();
  void platformChoice_data();
  void platformChoice();
};

void StartChecksTest::informationNeedsNoDisplay_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QStringList>("expectedParts");
  // The newline right after the version tells this output from the help, where ": " follows the
  // version. YAMIKAZE_VERSION has to be a string literal for the pieces to join.
  const QStringList version = {QStringLiteral("ヤミカゼ Ver" YAMIKAZE_VERSION "\n")};
  QTest::newRow("--version") << QStringLiteral("--version") << version;
  QTest::newRow("-v") << QStringLiteral("-v") << version;
  // Fragments, not the full text, so other wording can change freely; a \n inside a fragment also
  // fixes where the line breaks.
  const QStringList help = {QStringLiteral("ヤミカゼ Ver" YAMIKAZE_VERSION ": "),
                            QStringLiteral("当て字に\n変換する"),
                            QStringLiteral("使い方: yamikaze\n"),
                            QStringLiteral("引数は取りません"),
                            QStringLiteral("「結果をすべてコピー」でまるごとコピーできます。\n"
                                           "編集メニューは"),
                            QStringLiteral("右クリックメニューの「コピー」"),
                            QStringLiteral("yamikaze-convert")};
  QTest::newRow("--help") << QStringLiteral("--help") << help;
  QTest::newRow("-h") << QStringLiteral("-h") << help;
}

void StartChecksTest::informationNeedsNoDisplay() {
  QFETCH(QString, argument);
  QFETCH(QStringList, expectedParts);
  // No variables are passed, so the child has no display to reach; status 0 with an empty stderr
  // shows that it did not need one.
  const Run run = RunProgram({argument}, {});
  QCOMPARE(run.status, 0);
  QCOMPARE(run.err, QString());
  for (const QString& part : expectedParts) QVERIFY2(run.out.contains(part), qPrintable(run.out));
}

void StartChecksTest::wordsAtStart_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("variables");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("err");

  QTest::newRow("no display at all") << QStringList{} << QStringList{} << 1 << kNoDisplay;
  QTest::newRow("an X display nobody serves")
      << QStringList{} << QStringList{QStringLiteral("DISPLAY=") + kNoSuchDisplay} << 1
      << kNoDisplay;
  // The offscreen platform needs no display server, so here the argument is the only thing that
  // can be wrong.
  QTest::newRow("a file name") << QStringList{QStringLiteral("file.txt")}
                               << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} << 2
                               << Refused(QStringLiteral("file.txt"));
  QTest::newRow("an unknown option") << QStringList{QStringLiteral("--verbose")}
                                     << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")}
                                     << 2 << Refused(QStringLiteral("--verbose"));
  // The refusal comes after the platform has started, so status 2 shows that
  // the chosen platform served although the X display cannot be reached.
  QTest::newRow("-platform chosen over DISPLAY, its value taken by Qt")
      << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                     QStringLiteral("extra")}
      << QStringList{QStringLiteral("DISPLAY=") + kNoSuchDisplay} << 2
      << Refused(QStringLiteral("extra"));
  QTest::newRow("QT_QPA_PLATFORM chosen over DISPLAY")
      << QStringList{QStringLiteral("extra")}
      << QStringList{QStringLiteral("DISPLAY=") + kNoSuchDisplay,
                     QStringLiteral("QT_QPA_PLATFORM=offscreen")}
      << 2 << Refused(QStringLiteral("extra"));
  // Without a display a wrong argument is still told first, as with one;
  // Qt's own options, with their values, are no wrong argument.
  QTest::newRow("a file name, no display")
      << QStringList{QStringLiteral("foo.txt")} << QStringList{} << 2
      << Refused(QStringLiteral("foo.txt"));
  QTest::newRow("an unknown option, no display")
      << QStringList{QStringLiteral("--bogus")} << QStringList{} << 2
      << Refused(QStringLiteral("--bogus"));
  QTest::newRow("an unknown option, an X display nobody serves")
      << QStringList{QStringLiteral("--bogus")}
      << QStringList{QStringLiteral("DISPLAY=") + kNoSuchDisplay} << 2
      << Refused(QStringLiteral("--bogus"));
  // Covers a value in the next argument, a value joined by = and an option without a value, with
  // one dash or two. Getting the display message and status 1, not a refusal with status 2, shows
  // that none of the six was taken for a wrong argument.
  QTest::newRow("Qt's options and their values, no display")
      << QStringList{QStringLiteral("-style"),    QStringLiteral("fusion"),
                     QStringLiteral("--reverse"), QStringLiteral("-stylesheet=none.qss"),
                     QStringLiteral("--display"), kNoSuchDisplay}
      << QStringList{} << 1 << kNoDisplay;
  // Here foo.txt is the value of -name, so the refusal must name bar.txt. Code that skipped
  // options but not their values would stop at xcb.
  QTest::newRow("a file name after Qt's options, no display")
      << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-name"),
                     QStringLiteral("foo.txt"), QStringLiteral("bar.txt")}
      << QStringList{} << 2 << Refused(QStringLiteral("bar.txt"));
  QTest::newRow("a platform that does not exist")
      << QStringList{QStringLiteral("-platform"), QStringLiteral("no-such-platform")}
      << QStringList{} << 1 << kNoDisplay;
}

void StartChecksTest::wordsAtStart() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, variables);
  QFETCH(int, status);
  QFETCH(QString, err);
  const Run run = RunProgram(arguments, variables);
  // Stderr is compared first because a failed QCOMPARE ends the test: the words say more about
  // what went wrong than the status does. Stdout must stay empty, since these messages belong on
  // stderr alone.
  QCOMPARE(run.err, err);
  QCOMPARE(run.status, status);
  QCOMPARE(run.out, QString());
}

void StartChecksTest::platformChoice_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("variables");
  QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM afterwards; empty: unset

  const QString x11 = QStringLiteral("DISPLAY=:0");
  const QString wayland = QStringLiteral("WAYLAND_DISPLAY=wayland-0");
  const QString session = QStringLiteral("XDG_SESSION_TYPE=wayland");
  QTest::newRow("X11 session") << QStringList{} << QStringList{x11} << QStringLiteral("xcb");
  // An X display is there too, so xcb is expected even though the session calls itself wayland.
  QTest::newRow("Wayland session with XWayland")
      << QStringList{} << QStringList{x11, wayland, session} << QStringLiteral("xcb");
  QTest::newRow("Wayland alone: Qt's choice")
      << QStringList{} << QStringList{wayland, session} << QString();
  QTest::newRow("no display: Qt's choice") << QStringList{} << QStringList{} << QString();
  QTest::newRow("QT_QPA_PLATFORM respected")
      << QStringList{} << QStringList{x11, wayland, QStringLiteral("QT_QPA_PLATFORM=wayland")}
      << QStringLiteral("wayland");
  // DISPLAY is set, which alone would give xcb as in the first row; the variable must stay unset
  // so that the command line decides.
  QTest::newRow("-platform respected")
      << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")}
      << QStringList{x11, wayland} << QString();
  QTest::newRow("--platform respected")
      << QStringList{QStringLiteral("--platform"), QStringLiteral("wayland")} << QStringList{x11}
      << QString();
}

// In this process: the variables set as given, then the choice made.
void StartChecksTest::platformChoice() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, variables);
  QFETCH(QString, platform);
  // Also clears what the row before left behind: PreferX11 changes this very process, so the xcb
  // of one row would otherwise look like the user's own choice in the next.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
    qunsetenv(name);
  for (const QString& variable : variables)
    qputenv(qPrintable(variable.section(u'=', 0, 0)), variable.section(u'=', 1).toUtf8());

  // Element 0 stands for the program name, as in a real argv. The strings must outlive the
  // pointers taken from them below.
  std::vector<QByteArray> storage{QByteArrayLiteral("yamikaze")};
  for (const QString& argument : arguments) storage.push_back(argument.toUtf8());
  std::vector<char*> argv;
  // The reference is non-const so that data() gives a writable char*, detaching from the literal's
  // read-only bytes. This runs only once storage has stopped growing.
  for (QByteArray& argument : storage) argv.push_back(argument.data());
  PreferX11(static_cast<int>(argv.size()), argv.data());

  // An unset variable reads as a null string, which compares equal to the empty QString() in the
  // rows.
  QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), platform);
}

// Creates only a QCoreApplication, so the test itself needs no display and loads no platform
// plugin while it changes these variables.
QTEST_GUILESS_MAIN(StartChecksTest)
#include "start_checks_test.moc"
