// The file commands of the main window: open loads a text file into the
// input box, save as writes the output box's text to a file. Each asks for
// the file in a dialog and reports any failure in a message box. A large file
// or text is read, decoded, encoded and written off the window's thread,
// behind a progress dialog.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "file_replacement.h"
#include "yamikaze/codec/file_encoding.h"

class QWidget;

struct FileReading;
class Prompts;
class TextBox;

class FileCommands final : public QObject {
  Q_OBJECT

 public:
  // Owned by the window, whose dialogs and message boxes it uses.
  explicit FileCommands(QWidget* window);
  ~FileCommands() override;

  // Asks through these prompts from now on instead of the window's own
  // dialogs (tests answer them in advance). Not owned.
  void usePrompts(Prompts* prompts);
  // The prompts in use, for the window's other messages.
  Prompts& prompts() const { return *prompts_; }

  // Fills the box with the chosen file's text; a cancelled dialog, a failure,
  // a file that is no text or a cancelled progress dialog leave the box as it
  // was. Tells the user when the file's encoding was a guess and when bytes of
  // it had to be replaced, and offers then to read the file again in each
  // other encoding that reads all of it: the box's text replaced as one edit.
  void open(TextBox& box);

  // Saves the output box's text (with CR LF line breaks) to the chosen file.
  void saveAs(const QString& text);

 private:
  void openFile(const QString& path, TextBox& box);
  void openLargeFile(const QString& path, qint64 size, TextBox& box);
  bool isText(const FileReading& reading);
  void tellNotice(const FileReading& reading, const QString& path, TextBox& box);
  void reopenFile(const QString& path, yamikaze::codec::FileEncoding encoding, TextBox& box);
  void reopenLargeFile(const QString& path, qint64 size, yamikaze::codec::FileEncoding encoding,
                       TextBox& box);
  void saveFile(const QString& path, const QString& text);
  void saveLargeFile(const QString& path, const QString& text);
  enum class Encoding { CodePage932, Utf8 };
  enum class Saving { Cancelled, Unencodable, Written, Failed };
  // `written` says how the writing went, and why it failed.
  Saving writeLargeFile(const QString& path, const QString& text, Encoding encoding,
                        FileWrite& written);

  QWidget* window_;
  std::unique_ptr<Prompts> dialogPrompts_;
  Prompts* prompts_;
};
