// The file commands of the main window: open loads a text file for the input
// box, save as writes the output box's text to a file. Each asks for the file
// in a dialog and reports any failure in a message box.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

class Prompts;

class FileCommands final : public QObject {
  Q_OBJECT

 public:
  // Owned by the window, whose dialogs and message boxes it uses.
  explicit FileCommands(QWidget* window);
  ~FileCommands() override;

  // Asks through these prompts from now on instead of the window's own
  // dialogs (tests answer them in advance). Not owned.
  void usePrompts(Prompts* prompts);

  // The chosen file's text as the input box holds it, or nothing when the
  // dialog was cancelled or the file could not be read or is no text. Tells
  // the user when the file's encoding was a guess and when bytes of it had
  // to be replaced.
  std::optional<QString> open();

  // Saves the output box's text (with CR LF line breaks) to the chosen file.
  void saveAs(const QString& text);

 private:
  std::unique_ptr<Prompts> dialogPrompts_;
  Prompts* prompts_;
};
