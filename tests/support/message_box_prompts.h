// The window's own message boxes, shown for real, with the file dialogs
// answered in advance: for tests that press a box's buttons or keys as the
// user would.
#pragma once

#include "prompts.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <optional>

class MessageBoxPrompts final : public Prompts {
 public:
  explicit MessageBoxPrompts(QWidget* window) : boxes_(window) {}

  // The files both dialogs report in turn; Cancel once none is left.
  std::deque<QString> fileNames;

  std::optional<QString> chooseFileToOpen() override { return nextFileName(); }
  std::optional<QString> chooseFileToSave() override { return nextFileName(); }
  bool ask(const QString& question) override { return boxes_.ask(question); }
  void tell(const QString& message) override { boxes_.tell(message); }
  void tellWithDetail(const QString& message, const QString& detail) override {
    boxes_.tellWithDetail(message, detail);
  }
  std::optional<qsizetype> tellWithChoices(const QString& message,
                                           const QStringList& choices) override {
    return boxes_.tellWithChoices(message, choices);
  }

 private:
  std::optional<QString> nextFileName() {
    if (fileNames.empty()) return std::nullopt;
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
  }

  DialogPrompts boxes_;
};
