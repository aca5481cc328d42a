#include "file_commands.h"

#include "file_replacement.h"
#include "prompts.h"
#include "text_encoding.h"
#include "text_file.h"

#include <QWidget>
#include <QtGlobal>

namespace {

// The texts the commands show.
constexpr QStringView kReadError = u"ファイルの読み出しエラーです";
constexpr QStringView kWriteError = u"ファイルの書き込みエラーです。";
constexpr QStringView kOverwriteQuestion = u"既存のファイルに上書きしますか？";
constexpr QStringView kUtf8Question =
    u"この文章には Shift_JIS で保存できない文字が含まれています。UTF-8 で保存しますか？";

// What a saved file ends with after the output box's text.
constexpr QStringView kFinalLineEnd = u"\r\n";

void RequireCodePage932() {
  if (!HasCodePage932())
    qFatal(
        "ヤミカゼ: this Qt has no converter for code page 932 (windows-31j); "
        "text files cannot be read or written. Use a Qt built with ICU.");
}

}  // namespace

FileCommands::FileCommands(QWidget* window)
    : QObject(window),
      dialogPrompts_(std::make_unique<DialogPrompts>(window)),
      prompts_(dialogPrompts_.get()) {
  setObjectName(QStringLiteral("fileCommands"));
  RequireCodePage932();
}

FileCommands::~FileCommands() = default;

void FileCommands::usePrompts(Prompts* prompts) { prompts_ = prompts; }

std::optional<QString> FileCommands::open() {
  const auto path = prompts_->chooseFileToOpen();
  if (!path) return std::nullopt;
  auto text = ReadTextFile(*path);
  if (!text) prompts_->tell(kReadError.toString());
  return text;
}

void FileCommands::saveAs(const QString& text) {
  const auto path = prompts_->chooseFileToSave();
  if (!path) return;
  if (IsExistingFile(*path) && !prompts_->ask(kOverwriteQuestion.toString())) return;
  const QString fileText = text + kFinalLineEnd.toString();
  auto bytes = EncodeCodePage932(fileText);
  if (!bytes) {
    if (!prompts_->ask(kUtf8Question.toString())) return;
    bytes = EncodeUtf8(fileText);
  }
  if (!WriteWholeFile(*path, *bytes)) prompts_->tell(kWriteError.toString());
}
