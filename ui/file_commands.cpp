#include "file_commands.h"

#include "file_replacement.h"
#include "long_work.h"
#include "memory_room.h"
#include "out_of_memory.h"
#include "prompts.h"
#include "text_box.h"
#include "text_encoding.h"
#include "text_file.h"
#include "write_failure_reason.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <string_view>

#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace {

// The texts the commands show: one sentence a line, each short enough for a
// message box's width, so that the box never breaks a line inside a word.
constexpr QStringView kReadError = u"ファイルの読み出しエラーです";
constexpr QStringView kWriteError = u"ファイルの書き込みエラーです。";
constexpr QStringView kOverwriteQuestion = u"既存のファイルに上書きしますか？";
constexpr QStringView kUtf8Question =
    u"ゔ や絵文字など、Shift_JIS にない文字があります。\n"
    u"UTF-8 で保存しますか？\n"
    u"「いいえ」なら保存しません。";
// Asked after Yes to UTF-8 when the text holds halves of surrogate pairs
// that UTF-8 cannot carry either.
constexpr QStringView kLoneSurrogateQuestion =
    u"対のないサロゲート（%1）が %2 か所あります。\n"
    u"最初の箇所は %3 行目です。\n"
    u"「\uFFFD」に置き換えて UTF-8 で保存しますか？\n"
    u"「いいえ」なら保存しません。";

// What open tells about a file it read, or would not read.
constexpr QStringView kNotTextError = u"テキストファイルではないため、開けません。";
constexpr QStringView kGuessNotice =
    u"このファイルは %1 とも %2 とも読めます。\n"
    u"%1 として読み込みました。";
constexpr QStringView kReplacedNotice =
    u"読み取れないバイトが %1 か所あります。\n"
    u"「\uFFFD」に置き換えて読み込みました。\n"
    u"最初の箇所は、先頭から %2 バイト目です。";

// A button of those notices: the same file read again in another encoding.
constexpr QStringView kReopenAs = u"%1 として開き直す";
// The encodings those buttons offer, in this order, where they read the file.
constexpr yamikaze::codec::FileEncoding kReopenEncodings[] = {yamikaze::codec::FileEncoding::Utf8,
                                                              yamikaze::codec::FileEncoding::Cp932,
                                                              yamikaze::codec::FileEncoding::EucJp};

constexpr QStringView kTooLarge = u"このファイルは大きすぎるため開けません。";
constexpr QStringView kOpening = u"ファイルを読み込んでいます…";
constexpr QStringView kSaving = u"ファイルに保存しています…";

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

// The other encodings that read every byte of the file, which its notice
// offers to read it in instead.
QList<yamikaze::codec::FileEncoding> OtherReadings(const yamikaze::codec::Detection& detection) {
  QList<yamikaze::codec::FileEncoding> others;
  for (const yamikaze::codec::FileEncoding encoding : kReopenEncodings)
    if (encoding != detection.encoding && detection.readable.Has(encoding)) others << encoding;
  return others;
}

QStringList ReopenButtons(const QList<yamikaze::codec::FileEncoding>& encodings) {
  QStringList buttons;
  for (const yamikaze::codec::FileEncoding encoding : encodings)
    buttons << kReopenAs.toString().arg(NameOf(encoding));
  return buttons;
}

// The question before a text with lone surrogates is saved as UTF-8, naming
// the first and its line; empty for a text with none.
QString LoneSurrogateQuestion(const QString& text) {
  const LoneSurrogates lone = FindLoneSurrogates(text);
  if (lone.count == 0) return {};
  const QString unit =
      QStringLiteral("U+%1").arg(text[lone.first].unicode(), 4, 16, QChar(u'0')).toUpper();
  const qsizetype line = QStringView(text).first(lone.first).count(u'\n') + 1;
  return kLoneSurrogateQuestion.toString().arg(unit).arg(lone.count).arg(line);
}

// Asks whether to save as UTF-8, and for a text with lone surrogates, whether
// to save them as U+FFFD.
bool MaySaveAsUtf8(Prompts& prompts, const QString& text) {
  if (!prompts.ask(kUtf8Question.toString())) return false;
  const QString question = LoneSurrogateQuestion(text);
  return question.isEmpty() || prompts.ask(question);
}

void TellIfNotWritten(Prompts& prompts, const FileWrite& write) {
  if (!write.saved()) prompts.tellWithDetail(kWriteError.toString(), WriteFailureReason(write));
}

// What opening a large file came to once its progress dialog has gone.
struct LargeOpening {
  bool readFailed = false;
  bool decoded = false;                     // reading holds what the file was read as
  FileReading reading;                      // its text moved into the document
  std::unique_ptr<QTextDocument> document;  // nothing when cancelled or no text
  bool filled = false;                      // a reread is in the box
};

// A file is read in pieces of this many bytes, so that its reading shows its
// progress and can be cancelled.
constexpr qint64 kReadPiece = qint64{4} << 20;

// The whole file, read piece by piece; nothing when reading fails or is cancelled.
std::optional<QByteArray> ReadBytesInPieces(const QString& path, qint64 size, Progress& progress) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(size);
  for (;;) {
    if (progress.cancelled()) return std::nullopt;
    const QByteArray piece = file.read(kReadPiece);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    if (piece.isEmpty()) return bytes;
    bytes += piece;
    progress.report(size > 0 ? static_cast<double>(bytes.size()) / size : 1.0);
  }
}

// Read and decoded off the window's thread, in the encoding the codec
// decides or in the one given, to 0.45 of the progress bar: false when the
// reading failed (`opening.readFailed`) or was cancelled.
bool ReadAndDecode(LongWork& work, const QString& path, qint64 size,
                   std::optional<yamikaze::codec::FileEncoding> encoding, LargeOpening& opening) {
  std::optional<QByteArray> bytes;
  if (!work.inWorker(0, 0.3,
                     [&](Progress& progress) { bytes = ReadBytesInPieces(path, size, progress); }))
    return false;
  if (!bytes) {
    opening.readFailed = true;
    return false;
  }
  FileReading& reading = opening.reading;
  if (!work.inWorker(0.3, 0.45, [&](Progress&) {
        reading = encoding ? DecodeFileBytesAs(*bytes, *encoding) : DecodeFileBytes(*bytes);
        bytes.reset();
        reading.text = BoxTextFromFileText(reading.text);
      }))
    return false;
  opening.decoded = true;
  return true;
}

// Read, decoded and put into a document of its own off the window's thread,
// behind a progress dialog that has gone when this returns: what open tells
// after it is never under the dialog, whose work takes no input but its own.
LargeOpening ReadLargeFile(QWidget* window, const QString& path, qint64 size) {
  LongWork work(window, kOpening.toString());
  LargeOpening opening;
  if (!ReadAndDecode(work, path, size, std::nullopt, opening)) return opening;
  const FileReading& reading = opening.reading;
  if (reading.detection.encoding == yamikaze::codec::FileEncoding::NotText) return opening;
  const QString text = std::exchange(opening.reading.text, QString());
  if (!work.inWorker(0.45, 1, [&](Progress& progress) {
        opening.document = TextBox::BuildDocument(text, progress);
      }))
    opening.document.reset();  // cancelled as the last piece went in
  return opening;
}

// Read again in `encoding` and put into the box in slices, as one edit that
// the box's undo takes back, behind a progress dialog that has gone when this
// returns. `filled` is false when cancelled: the box then holds what it held.
LargeOpening RereadLargeFile(QWidget* window, const QString& path, qint64 size,
                             yamikaze::codec::FileEncoding encoding, TextBox& box) {
  LongWork work(window, kOpening.toString());
  LargeOpening opening;
  if (!ReadAndDecode(work, path, size, encoding, opening)) return opening;
  const QString text = std::exchange(opening.reading.text, QString());
  opening.filled = box.replaceTextInSlices(text, work, 0.45, 1);
  return opening;
}

}  // namespace

FileCommands::FileCommands(QWidget* window)
    : QObject(window),
      window_(window),
      dialogPrompts_(std::make_unique<DialogPrompts>(window)),
      prompts_(dialogPrompts_.get()) {
  setObjectName(QStringLiteral("fileCommands"));
}

FileCommands::~FileCommands() = default;

void FileCommands::usePrompts(Prompts* prompts) { prompts_ = prompts; }

void FileCommands::open(TextBox& box) {
  const auto path = prompts_->chooseFileToOpen();
  if (!path) return;
  try {
    openFile(*path, box);
  } catch (const std::bad_alloc&) {
    prompts_->tell(kOutOfMemory.toString());
  }
}

// A file too large to hold is told before a byte of it is read.
void FileCommands::openFile(const QString& path, TextBox& box) {
  const QFileInfo info(path);
  if (info.isFile() && !HasRoomForFile(info.size())) {
    prompts_->tell(kTooLarge.toString());
    return;
  }
  if (info.isFile() && info.size() >= kLongWorkBytes) {
    openLargeFile(path, info.size(), box);
    return;
  }
  std::optional<FileReading> reading = OpenTextFile(path);
  if (!reading) {
    prompts_->tell(kReadError.toString());
    return;
  }
  if (!isText(*reading)) return;
  box.setText(reading->text);
  tellNotice(*reading, path, box);
}

// The box shows the document only when all of it was built: a cancel at any
// step leaves none.
void FileCommands::openLargeFile(const QString& path, qint64 size, TextBox& box) {
  LargeOpening opening = ReadLargeFile(window_, path, size);
  if (opening.readFailed) {
    prompts_->tell(kReadError.toString());
    return;
  }
  if (!opening.decoded || !isText(opening.reading)) return;
  if (!opening.document) return;
  box.adoptDocument(std::move(opening.document));
  tellNotice(opening.reading, path, box);
}

// Whether the file read is a text; tells the user when it is not.
bool FileCommands::isText(const FileReading& reading) {
  if (reading.detection.encoding != yamikaze::codec::FileEncoding::NotText) return true;
  prompts_->tell(kNotTextError.toString());
  return false;
}

// The notice offers the other readings of the file; choosing one reads it again.
void FileCommands::tellNotice(const FileReading& reading, const QString& path, TextBox& box) {
  const QString notice = NoticeOf(reading);
  if (notice.isEmpty()) return;
  const QList<yamikaze::codec::FileEncoding> others = OtherReadings(reading.detection);
  if (others.isEmpty()) {
    prompts_->tell(notice);
    return;
  }
  if (const auto chosen = prompts_->tellWithChoices(notice, ReopenButtons(others)))
    reopenFile(path, others[*chosen], box);
}

// The box's text replaced as one edit, so that one undo gives back what the
// open gave. The file is read again, as it is now.
void FileCommands::reopenFile(const QString& path, yamikaze::codec::FileEncoding encoding,
                              TextBox& box) {
  const QFileInfo info(path);
  if (info.isFile() && !HasRoomForFile(info.size())) {
    prompts_->tell(kTooLarge.toString());
    return;
  }
  if (info.isFile() && info.size() >= kLongWorkBytes) {
    reopenLargeFile(path, info.size(), encoding, box);
    return;
  }
  std::optional<FileReading> reading = OpenTextFileAs(path, encoding);
  if (!reading) {
    prompts_->tell(kReadError.toString());
    return;
  }
  box.replaceText(reading->text);
  tellNotice(*reading, path, box);
}

void FileCommands::reopenLargeFile(const QString& path, qint64 size,
                                   yamikaze::codec::FileEncoding encoding, TextBox& box) {
  const LargeOpening opening = RereadLargeFile(window_, path, size, encoding, box);
  if (opening.readFailed) {
    prompts_->tell(kReadError.toString());
    return;
  }
  if (opening.filled) tellNotice(opening.reading, path, box);
}

void FileCommands::saveAs(const QString& text) {
  const auto path = prompts_->chooseFileToSave();
  if (!path) return;
  if (IsExistingFile(*path) && !prompts_->ask(kOverwriteQuestion.toString())) return;
  try {
    if (text.size() >= kLongWorkLength)
      saveLargeFile(*path, text);
    else
      saveFile(*path, text);
  } catch (const std::bad_alloc&) {
    prompts_->tell(kOutOfMemory.toString());
  }
}

void FileCommands::saveFile(const QString& path, const QString& text) {
  const QString fileText = text + kFinalLineEnd.toString();
  auto bytes = EncodeCodePage932(fileText);
  if (!bytes) {
    if (!MaySaveAsUtf8(*prompts_, text)) return;
    bytes = EncodeUtf8(fileText);
  }
  TellIfNotWritten(*prompts_, WriteWholeFile(path, *bytes));
}

// Encoded off the window's thread, and written there too, behind a progress
// dialog that has gone when this returns. Cancel stops the save until the
// writing starts; from then on the file is written whole, so that a cancelled
// save never leaves half a file.
FileCommands::Saving FileCommands::writeLargeFile(const QString& path, const QString& text,
                                                  Encoding encoding, FileWrite& written) {
  LongWork work(window_, kSaving.toString());
  std::optional<QByteArray> bytes;
  if (!work.inWorker(0, 0.5, [&](Progress&) {
        const QString fileText = text + kFinalLineEnd.toString();
        bytes = encoding == Encoding::Utf8 ? EncodeUtf8(fileText) : EncodeCodePage932(fileText);
      }))
    return Saving::Cancelled;
  if (!bytes) return Saving::Unencodable;
  work.inWorker(0.5, 1, [&](Progress&) { written = WriteWholeFile(path, *bytes); });
  return written.saved() ? Saving::Written : Saving::Failed;
}

// The questions about UTF-8 come between two long works, with no progress
// dialog over them.
void FileCommands::saveLargeFile(const QString& path, const QString& text) {
  FileWrite written;
  Saving saving = writeLargeFile(path, text, Encoding::CodePage932, written);
  if (saving == Saving::Unencodable) {
    if (!MaySaveAsUtf8(*prompts_, text)) return;
    saving = writeLargeFile(path, text, Encoding::Utf8, written);
  }
  if (saving == Saving::Failed) TellIfNotWritten(*prompts_, written);
}
