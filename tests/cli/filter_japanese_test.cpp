// yamikaze-convert under a Japanese locale speaks Japanese: its help, its
// error lines and the line that points to --help come from the catalogue
// built from po/ja.po. The locale is built here with localedef (from Debian's
// locales) into a folder of its own, named to the C library by LOCPATH, so the
// machine needs no Japanese locale of its own.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>

#include <string>

#include "filter_process.h"

namespace {

using yamikaze::testing::FilterProcessTest;
using yamikaze::testing::Quoted;
namespace fs = std::filesystem;

class FilterJapanese : public FilterProcessTest {
 protected:
  static void SetUpTestSuite() {
    locales_ =
        fs::temp_directory_path() / ("yamikaze-locales-" + std::to_string(std::random_device{}()));
    fs::create_directories(locales_);
    // localedef exits 1 for mere warnings about the locale's sources; what counts is the locale it
    // writes.
    for (const char* charset : {"UTF-8", "EUC-JP"}) {
      const std::string name = std::string("ja_JP.") + (charset[0] == 'U' ? "UTF-8" : "eucJP");
      const std::string command = "localedef -i ja_JP -f " + std::string(charset) + " " +
                                  Quoted(locales_ / name) + " > /dev/null 2>&1";
      [[maybe_unused]] const int status = std::system(command.c_str());
    }
  }
  static void TearDownTestSuite() { fs::remove_all(locales_); }

  void SetUp() override {
    FilterProcessTest::SetUp();
    for (const char* name : {"ja_JP.UTF-8", "ja_JP.eucJP"})
      ASSERT_TRUE(fs::exists(locales_ / name / "LC_MESSAGES")) << "localedef built no " << name;
  }

  // The environment of a Japanese user; LANGUAGE would override the locale.
  static std::string Japanese() {
    return "LANGUAGE= LC_ALL=ja_JP.UTF-8 LOCPATH=" + Quoted(locales_);
  }

  static fs::path locales_;
};

fs::path FilterJapanese::locales_;

// EUC-JP bytes as UTF-8, by the C library's converter; "?" for bytes it cannot read.
std::string FromEucJp(std::string bytes) {
  const iconv_t converter = iconv_open("UTF-8", "EUC-JP");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "?";
  std::string out(bytes.size() * 2, '\0');
  char* in = bytes.data();
  char* to = out.data();
  std::size_t inLeft = bytes.size(), outLeft = out.size();
  const bool read = iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  if (!read) return "?";
  out.resize(out.size() - outLeft);
  return out;
}

// Bytes counted from 1, as cmp counts them; a character named as itself and by its code.
TEST_F(FilterJapanese, ErrorLinesAreJapanese) {
  const auto bad = Run("", "よろ\xffく", Japanese());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "yamikaze-convert: 標準入力: 先頭から 7 バイト目が UTF-8 として正しくありません\n");
  EXPECT_EQ(Run("", "\xd6\xdb\xbc\xb8\r\n", Japanese()).err,
            "yamikaze-convert: 標準入力: 先頭から 1 バイト目が UTF-8 として正しくありません"
            "（Shift_JIS なら読めます。--encoding cp932 を付けてみてください）\n");
  const auto option = Run("--bogus", "", Japanese());
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err,
            "yamikaze-convert: '--bogus' というオプションはありません\n"
            "詳しくは 'yamikaze-convert --help' を実行してください。\n");
  EXPECT_EQ(Run("-f euc-jp", "\xa4\xe8\xa4", Japanese()).err,
            "yamikaze-convert: 標準入力: 先頭から 3 バイト目が EUC-JP として正しくありません\n");
  EXPECT_EQ(Run("-t cp932", "よゔ\n", Japanese()).err,
            "yamikaze-convert: 「ゔ」（U+3094）は Shift_JIS で表せません\n");
  EXPECT_EQ(Run("-f utf-16", "ab", Japanese()).err,
            "yamikaze-convert: 標準入力: UTF-16 のバイト順を示すバイト順マーク (BOM) がありません。"
            "-f utf-16le または -f utf-16be で指定してください\n");
  const auto usage = Run("--encoding latin1", "", Japanese());
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(
      usage.err,
      "yamikaze-convert: 文字コード 'latin1' は使えません: utf-8、cp932、euc-jp、iso-2022-jp、"
      "utf-16 のいずれかを指定してください\n"
      "詳しくは 'yamikaze-convert --help' を実行してください。\n");
  EXPECT_EQ(Run("-t euc-jp", "", Japanese()).err,
            "yamikaze-convert: 'euc-jp' では書き出せません: 出力は utf-8 か cp932 です "
            "(読み込みには -f euc-jp を指定してください)\n"
            "詳しくは 'yamikaze-convert --help' を実行してください。\n");
  // The C library's own words, when they are the run's first message.
  const fs::path missing = dir_ / "missing";
  EXPECT_EQ(
      Run(Quoted(missing), "", Japanese()).err,
      "yamikaze-convert: " + missing.string() + ": そのようなファイルやディレクトリはありません\n");
}

TEST_F(FilterJapanese, HelpIsJapanese) {
  const auto help = Run("--help", "", Japanese());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(
                "使い方: yamikaze-convert [-f 名前] [-t 名前] [--encoding 名前] [-j N] [--whole]\n"
                "                         [ファイル]...\n",
                0),
            0u)
      << help.out;
  EXPECT_NE(help.out.find("Windows が選ぶほうのコードで書き出します"), std::string::npos)
      << help.out;
  EXPECT_EQ(help.out.find("Usage"), std::string::npos) << help.out;
  // One sentence style: no line of the help ends in the plain form.
  for (const char* plain :
       {"読み込む", "書き出す", "変換する", "終了する", "みなす", "変わらない"}) {
    EXPECT_EQ(help.out.find(std::string(plain) + "\n"), std::string::npos) << plain;
    EXPECT_EQ(help.out.find(std::string(plain) + "。"), std::string::npos) << plain;
  }
}

// Memory that runs out is told in Japanese too: one kana run too long for the
// limit, whose end never comes.
TEST_F(FilterJapanese, MemoryThatRunsOutIsJapanese) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  const std::string command =
      "bash -c \"ulimit -v 200000; yes カ | tr -d '\\n' | head -c 300000000 | " + Japanese() + " " +
      Quoted(YAMIKAZE_CONVERT) + " > /dev/null 2> " + Quoted(dir_ / "err") + "\"";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << "status " << raw;
  EXPECT_EQ(Read(dir_ / "err"), "yamikaze-convert: メモリーが足りません\n");
}

// The messages come in the terminal's encoding, which the locale's character
// type names: EUC-JP here, also when the language comes from LC_MESSAGES alone.
TEST_F(FilterJapanese, MessagesComeInTheTerminalsEncoding) {
  const std::string expected =
      "yamikaze-convert: '--bogus' というオプションはありません\n"
      "詳しくは 'yamikaze-convert --help' を実行してください。\n";
  const std::string where = " LOCPATH=" + Quoted(locales_);
  for (const std::string& environment :
       {"LANGUAGE= LC_ALL=ja_JP.eucJP" + where,
        "LANGUAGE= LC_ALL= LANG=C LC_CTYPE=ja_JP.eucJP LC_MESSAGES=ja_JP.UTF-8" + where}) {
    const auto bogus = Run("--bogus", "", environment);
    EXPECT_EQ(bogus.status, 2) << environment;
    EXPECT_NE(bogus.err, expected) << environment;  // not UTF-8
    EXPECT_EQ(FromEucJp(bogus.err), expected) << environment;
  }
}

// English stays the default, and the converted text is the same in any language.
TEST_F(FilterJapanese, EnglishByDefaultAndTheSameConversion) {
  const auto english = Run("--bogus", "", "LANGUAGE= LC_ALL=C");
  EXPECT_EQ(english.err,
            "yamikaze-convert: unknown option '--bogus'\nTry 'yamikaze-convert --help'.\n");
  EXPECT_EQ(Run("", "よろしく\n", Japanese()).out, "夜露死苦\n");
}

}  // namespace
