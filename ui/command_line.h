// The program's command line: it takes no arguments of its own. --help and
// --version print and end the program; any argument Qt has not taken (its own
// options such as -platform are removed by QApplication) is refused, so that
// nothing typed is silently ignored.
#pragma once

#include <optional>

#include <QStringList>

// Exit statuses of the checks below.
constexpr int kExitInformation = 0;  // --help or --version printed
constexpr int kExitRefused = 2;      // an argument the program does not take

// Prints the help or the version to standard output if an argument asks for
// it, and returns the exit status; nothing otherwise. Needs no display.
std::optional<int> AnswerInformationRequest(int argc, char* argv[]);

// Refuses the arguments Qt left (the program's name first) with one line on
// standard error, and returns the exit status; nothing when none is left.
std::optional<int> RefuseLeftoverArguments(const QStringList& arguments);

// As RefuseLeftoverArguments, for arguments Qt has not seen: refuses the first
// that is neither one of Qt's own options nor the value of one. The judgement
// when Qt could not start, so that a wrong argument is told before a missing
// display.
std::optional<int> RefuseArgumentsQtDoesNotTake(const QStringList& arguments);
