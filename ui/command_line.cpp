/*
 * Answers the command line before or around the start of Qt: it prints information, or refuses an
 * argument with one line on standard error. AnswerInformationRequest works on the raw argv, while
 * the two refusing functions take a QStringList whose first entry is the program's name.
 * RefuseArgumentsQtDoesNotTake sorts the arguments by the tables of Qt options and hands the first
 * unknown one to RefuseLeftoverArguments, so both refusals share one wording and one status. An
 * empty optional means that there was nothing to answer or refuse; a value is the exit status.
 */
#include "command_line.h"

#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "version.h"

namespace {

// The arguments that ask for the help or the version.
constexpr std::string_view kHelpArguments[] = {"--help", "-h"};
constexpr std::string_view kVersionArguments[] = {"--version", "-v"};

// The version line, as the version window shows it.
constexpr std::string_view kVersionLine = "ヤミカゼ Ver" YAMIKAZE_VERSION "\n";

// The help; the filter's place is added at run time.
constexpr std::string_view kHelpText =
    "ヤミカゼ Ver" YAMIKAZE_VERSION
    ": 文字列のひらがな・カタカナ・半角カタカナを、暴走族風の当て字に\n"
    "変換するデスクトップソフトです（ヨロシク → 夜露死苦）。\n"
    "\n"
    "使い方: yamikaze\n"
    "引数は取りません。開いたウィンドウの上の欄に文字列を入力して「変換！」を押すと、\n"
    "下の欄に変換結果が出ます。\n"
    "下の欄の結果は、右クリックメニューの「結果をすべてコピー」でまるごとコピーできます。\n"
    "編集メニューは、どこにフォーカスがあっても、常に上の欄が対象になります。\n"
    "結果の一部をコピーするには、選択してから右クリックメニューの「コピー」を使うか、\n"
    "ほかのウィンドウで中ボタンを押して貼り付けます。\n"
    "Qt のオプション（-platform など）はそのまま使えます。\n"
    "\n";
// Ends in mid-sentence: PrintHelp puts the path in brackets after it, when known, and
// kFilterHelpEnd completes the sentence with or without the path.
constexpr std::string_view kFilterHelp =
    "コマンドラインで変換するには、同じ場所にある yamikaze-convert";
constexpr std::string_view kFilterHelpEnd =
    "を使ってください。\n詳しくは yamikaze-convert --help をご覧ください。\n";

// Qt's own options, as QApplication, QGuiApplication and the X11 platform
// take them, each also with "--": those followed by a value, those without
// one, and those that carry their value after "=".
constexpr QLatin1StringView kQtOptionsWithValue[] = {QLatin1StringView("-platform"),
                                                     QLatin1StringView("-platformpluginpath"),
                                                     QLatin1StringView("-platformtheme"),
                                                     QLatin1StringView("-plugin"),
                                                     QLatin1StringView("-qwindowgeometry"),
                                                     QLatin1StringView("-qwindowicon"),
                                                     QLatin1StringView("-qwindowtitle"),
                                                     QLatin1StringView("-session"),
                                                     QLatin1StringView("-display"),
                                                     QLatin1StringView("-geometry"),
                                                     QLatin1StringView("-title"),
                                                     QLatin1StringView("-icon"),
                                                     QLatin1StringView("-name"),
                                                     QLatin1StringView("-visual"),
                                                     QLatin1StringView("-style"),
                                                     QLatin1StringView("-stylesheet")};
// None of these uses up the argument after it: in "-reverse foo", foo is judged by itself and
// refused.
constexpr QLatin1StringView kQtOptionsAlone[] = {
    QLatin1StringView("-reverse"), QLatin1StringView("-widgetcount"),
    QLatin1StringView("-nograb"),  QLatin1StringView("-dograb"),
    QLatin1StringView("-sync"),    QLatin1StringView("-testability")};
// Compared as prefixes. The closing "=" keeps a match to the whole option name, so
// "-stylesheet=a.qss" does not pass as "-style=".
constexpr QLatin1StringView kQtOptionsWithJoinedValue[] = {
    QLatin1StringView("-style="), QLatin1StringView("-stylesheet="),
    QLatin1StringView("-qmljsdebugger="), QLatin1StringView("-dialogs="),
    QLatin1StringView("-fontengine=")};

// Refusing an argument: the line's start, then the argument, then its end.
constexpr std::string_view kRefusedStart = "yamikaze: 引数は取りません: ";
constexpr std::string_view kRefusedEnd = "（yamikaze --help を参照）\n";

template <std::size_t N>
bool IsOneOf(std::string_view argument, const std::string_view (&choices)[N]) {
  for (std::string_view choice : choices)
    if (argument == choice) return true;
  return false;
}

// Writes by length, so the text needs no terminating null.
void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// yamikaze-convert is installed beside this program.
std::string FilterPlace() {
  std::error_code error;
  // The link leads to the running executable itself, whatever the working directory or PATH. With
  // the error_code overload a failed read gives an empty result here instead of an exception, and
  // the help then leaves the path out.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (self.parent_path() / "yamikaze-convert").string();
}

void PrintHelp() {
  Print(stdout, kHelpText);
  Print(stdout, kFilterHelp);
  if (const std::string place = FilterPlace(); !place.empty()) {
    Print(stdout, "（");
    Print(stdout, place);
    Print(stdout, "）");
  }
  Print(stdout, kFilterHelpEnd);
}

// The option in its one-dash form: Qt takes "--style" as "-style".
QString OneDash(const QString& argument) {
  // Takes off one dash only, and only from a double one: "--style=x" becomes "-style=x", while
  // "-style" and "foo" stay as they are.
  return argument.startsWith(QLatin1StringView("--")) ? argument.mid(1) : argument;
}

template <std::size_t N>
bool IsAmong(const QString& option, const QLatin1StringView (&options)[N]) {
  for (QLatin1StringView one : options)
    if (option == one) return true;
  return false;
}

template <std::size_t N>
bool StartsAmong(const QString& option, const QLatin1StringView (&options)[N]) {
  for (QLatin1StringView one : options)
    if (option.startsWith(one)) return true;
  return false;
}

}  // namespace

std::optional<int> AnswerInformationRequest(int argc, char* argv[]) {
  // The first match in the order given decides: "-v --help" prints the version alone.
  for (int i = 1; i < argc; ++i) {
    if (IsOneOf(argv[i], kHelpArguments)) {
      PrintHelp();
      return kExitInformation;
    }
    if (IsOneOf(argv[i], kVersionArguments)) {
      Print(stdout, kVersionLine);
      return kExitInformation;
    }
  }
  return std::nullopt;
}

std::optional<int> RefuseArgumentsQtDoesNotTake(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString option = OneDash(arguments.at(i));
    if (IsAmong(option, kQtOptionsWithValue)) {
      // Steps over the option's value, whatever it looks like: in "-platform xcb foo", xcb is
      // skipped and foo is refused. When the option comes last, the index passes the end and the
      // loop stops without reading further.
      ++i;
      continue;
    }
    if (IsAmong(option, kQtOptionsAlone) || StartsAmong(option, kQtOptionsWithJoinedValue))
      continue;
    // The program's name goes first because RefuseLeftoverArguments reads the refused argument at
    // index 1. It gets the argument as typed, not its one-dash form, so the message shows what the
    // user wrote.
    return RefuseLeftoverArguments({arguments.constFirst(), arguments.at(i)});
  }
  return std::nullopt;
}

std::optional<int> RefuseLeftoverArguments(const QStringList& arguments) {
  // A list with the name alone, or an empty one, has nothing to refuse; this also guards the
  // access to index 1 below. Of several leftovers only the first is named.
  if (arguments.size() < 2) return std::nullopt;
  Print(stderr, kRefusedStart);
  Print(stderr, arguments.at(1).toStdString());
  Print(stderr, kRefusedEnd);
  return kExitRefused;
}
