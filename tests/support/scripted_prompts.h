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
