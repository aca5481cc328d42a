/*
 * Turns a failed save into Japanese text for the user: the kind of failure selects a fixed
 * sentence, a lookup by errno value, or both, and only a system failure can go on to name a kept
 * copy.
 */
#include "write_failure_reason.h"

#include <QDir>
#include <QStringView>

#include <cerrno>
#include <cstring>

#include "file_replacement.h"

namespace {

// The system's reasons a save meets, in the user's words: an error number
// and its text.
struct Reason {
  int error;
  // Views a string literal, which lives as long as the program, so the table needs no allocation.
  QStringView text;
};
constexpr Reason kReasons[] = {
    {ENOSPC, u"ディスクの空き容量が足りません。"},
    {EDQUOT, u"ディスクの使用量の上限を超えます。"},
    {EFBIG, u"ファイルの大きさの上限を超えます。"},
    {EACCES, u"このファイルかフォルダーに書き込む権限がありません。"},
    {EPERM, u"このファイルかフォルダーは変更が許可されていません。"},
    {EROFS, u"読み取り専用のディスクです。"},
    {EISDIR, u"その名前はフォルダーです。"},
    {ENOENT, u"保存先のフォルダーがありません。"},
    {ENOTDIR, u"保存先のパスの途中にフォルダーでないものがあります。"},
    {ELOOP, u"シンボリックリンクが循環しています。"},
    {ENAMETOOLONG, u"ファイル名が長すぎます。"},
    {EIO, u"ディスクの読み書きに失敗しました。"},
    {ETXTBSY, u"実行中のプログラムのファイルです。"},
};

constexpr QStringView kOtherReason = u"システムのエラーです（%1）。";
constexpr QStringView kNotRegularFile =
    u"通常のファイルではありません（名前付きパイプやデバイスなど）。";
constexpr QStringView kNoCopy = u"元の内容の控えを作れないため、何も書き込みませんでした。";
constexpr QStringView kKeptCopy = u"元の内容は次のファイルに残してあります：\n%1";

QString SystemReason(int error) {
  for (const Reason& reason : kReasons)
    if (reason.error == error) return reason.text.toString();
  // An errno value missing from the table, such as EBUSY, still gets a message, with strerror's
  // text in place of %1.
  return kOtherReason.toString().arg(QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

QString WriteFailureReason(const FileWrite& write) {
  QString reason;
  switch (write.failure) {
    case FileWrite::Failure::kNone:
      return {};
    case FileWrite::Failure::kNotRegularFile:
      return kNotRegularFile.toString();
    case FileWrite::Failure::kNoCopy:
      return kNoCopy.toString() + u'\n' + SystemReason(write.error);
    // The one case that leaves the switch, so that the kept copy's path can follow.
    case FileWrite::Failure::kSystem:
      reason = SystemReason(write.error);
      break;
  }
  // An empty path adds nothing; a %1 inside the path stays as it is, since arg runs once.
  if (!write.keptCopy.isEmpty())
    reason += u'\n' + kKeptCopy.toString().arg(QDir::toNativeSeparators(write.keptCopy));
  return reason;
}
