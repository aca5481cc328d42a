// The dialogs and message boxes of the file commands, behind a small seam so
// that tests can answer them without a modal loop.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

class Prompts {
 public:
  virtual ~Prompts() = default;

  // The file chosen in the open dialog, or nothing if it was cancelled.
  virtual std::optional<QString> chooseFileToOpen() = 0;
  // The file chosen in the save-as dialog, or nothing if it was cancelled.
  virtual std::optional<QString> chooseFileToSave() = 0;
  // Asks a question with Yes (the default) and No; true on Yes.
  virtual bool ask(const QString& question) = 0;
  // Shows a message with OK alone.
  virtual void tell(const QString& message) = 0;
  // The same, with its detail beneath it.
  virtual void tellWithDetail(const QString& message, const QString& detail) = 0;
  // Shows a message with a button for each choice beside OK (the default, and
  // Esc's); the index of the choice pressed, or nothing on OK.
  virtual std::optional<qsizetype> tellWithChoices(const QString& message,
                                                   const QStringList& choices) = 0;
};

// The program's own: Qt's file dialogs and message boxes, owned by the window.
// Each dialog remembers the name last chosen in it while the program runs.
class DialogPrompts final : public Prompts {
 public:
  explicit DialogPrompts(QWidget* window);

  std::optional<QString> chooseFileToOpen() override;
  std::optional<QString> chooseFileToSave() override;
  bool ask(const QString& question) override;
  void tell(const QString& message) override;
  void tellWithDetail(const QString& message, const QString& detail) override;
  std::optional<qsizetype> tellWithChoices(const QString& message,
                                           const QStringList& choices) override;

 private:
  QFileDialog& openDialog();
  QFileDialog& saveDialog();

  QWidget* window_;
  QFileDialog* openDialog_ = nullptr;  // CommonDialog1, made when first used
  QFileDialog* saveDialog_ = nullptr;  // CommonDialog2, made when first used
};
