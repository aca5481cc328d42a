// Prompts answered in advance, for tests and benchmarks: no modal loop runs.
// Every prompt is recorded, so a test can check what the user would have seen.
#pragma once

#include "prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class ScriptedPrompts final : public Prompts {
 public:
  // The files the dialogs will report in turn; nothing stands for Cancel.
  std::deque<std::optional<QString>> fileNames;
  // The answers to the questions in turn; true is Yes.
  std::deque<bool> answers;
  // The answers to the messages with choices in turn: the index of the choice,
  // or nothing for OK; OK when none is left.
  std::deque<std::optional<qsizetype>> choices;
  // The choices each such message offered, in order.
  QList<QStringList> offered;
  // What was shown, in order: "open dialog", "save dialog", "question: ...",
  // "message: ...", "detail: ..." after a message with a detail. A prompt
  // with no answer left records "unanswered".
  QStringList shown;

  std::optional<QString> chooseFileToOpen() override { return nextFileName(u"open dialog"); }
  std::optional<QString> chooseFileToSave() override { return nextFileName(u"save dialog"); }

  bool ask(const QString& question) override {
    shown << QStringLiteral("question: ") + question;
    if (answers.empty()) {
      shown << QStringLiteral("unanswered");
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  void tell(const QString& message) override { shown << QStringLiteral("message: ") + message; }

  void tellWithDetail(const QString& message, const QString& detail) override {
    tell(message);
    shown << QStringLiteral("detail: ") + detail;
  }

  std::optional<qsizetype> tellWithChoices(const QString& message,
                                           const QStringList& offer) override {
    tell(message);
    offered << offer;
    if (choices.empty()) return std::nullopt;
    const std::optional<qsizetype> choice = choices.front();
    choices.pop_front();
    return choice;
  }

 private:
  std::optional<QString> nextFileName(QStringView dialog) {
    shown << dialog.toString();
    if (fileNames.empty()) {
      shown << QStringLiteral("unanswered");
      return std::nullopt;
    }
    const bool cancelled = !fileNames.front().has_value();
    const QString name = fileNames.front().value_or(QString());
    fileNames.pop_front();
    if (cancelled) return std::nullopt;
    return name;
  }
};
