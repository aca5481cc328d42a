#include "file_commands.h"

#include "prompts.h"
#include "text_encoding.h"
#include "text_file.h"

#include <QStringList>
#include <QWidget>

#include <string_view>

namespace {

// The texts the commands show.
constexpr QStringView kReadError = u"ファイルの読み出しエラーです";
constexpr QStringView kWriteError = u"ファイルの書き込みエラーです。";
constexpr QStringView kOverwriteQuestion = u"既存のファイルに上書きしますか？";
constexpr QStringView kUtf8Question =
    u"この文章には Shift_JIS で保存できない文字（ゔ や絵文字など）があります。\n"
    u"UTF-8 で保存しますか？（「いいえ」なら保存しません）";

// What open tells about a file it read, or would not read.
constexpr QStringView kNotTextError = u"このファイルはテキストファイルではないため、開けません。";
constexpr QStringView kGuessNotice =
    u"このファイルは %1 とも %2 とも読めるため、%1 として読み込みました。";
constexpr QStringView kReplacedNotice =
    u"このファイルには読み取れないバイトが %1 か所あり、「\uFFFD」に置き換えました"
    u"（最初の箇所は先頭から %2 バイト目）。";

// What a saved file ends with after the output box's text.
constexpr QStringView kFinalLineEnd = u"\r\n";

QString NameOf(yamikaze::codec::FileEncoding encoding) {
  const std::string_view name = yamikaze::codec::EncodingName(encoding);
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// What the user is told about a file that opened: how its encoding was
// guessed, and how many bytes had to be replaced. Empty when all is plain.
QString NoticeOf(const FileReading& reading) {
  QStringList notices;
  if (reading.detection.guessed)
    notices << kGuessNotice.toString().arg(NameOf(reading.detection.encoding),
                                           NameOf(reading.detection.alternative));
  if (reading.replaced != 0)
    notices << kReplacedNotice.toString().arg(reading.replaced).arg(reading.firstBad + 1);
  return notices.join(u'\n');
}

}  // namespace

FileCommands::FileCommands(QWidget* window)
    : QObject(window),
      dialogPrompts_(std::make_unique<DialogPrompts>(window)),
      prompts_(dialogPrompts_.get()) {
  setObjectName(QStringLiteral("fileCommands"));
}

FileCommands::~FileCommands() = default;

void FileCommands::usePrompts(Prompts* prompts) { prompts_ = prompts; }

std::optional<QString> FileCommands::open() {
  const auto path = prompts_->chooseFileToOpen();
  if (!path) return std::nullopt;
  std::optional<FileReading> reading = OpenTextFile(*path);
  if (!reading) {
    prompts_->tell(kReadError.toString());
    return std::nullopt;
  }
  if (reading->detection.encoding == yamikaze::codec::FileEncoding::NotText) {
    prompts_->tell(kNotTextError.toString());
    return std::nullopt;
  }
  if (const QString notice = NoticeOf(*reading); !notice.isEmpty()) prompts_->tell(notice);
  return std::move(reading->text);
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
