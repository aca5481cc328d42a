// yamikaze-convert under a Japanese locale speaks Japanese: its help, its
// error lines and the line that points to --help come from the catalogue
// built from po/ja.po. The locale is built here with localedef (from Debian's
// locales) into a folder of its own, named to the C library by LOCPATH, so the
// machine needs no Japanese locale of its own.
#include <gtest/gtest.h>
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
    const std::string command =
        "localedef -i ja_JP -f UTF-8 " + Quoted(locales_ / "ja_JP.UTF-8") + " > /dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
  }
  static void TearDownTestSuite() { fs::remove_all(locales_); }

  void SetUp() override {
    FilterProcessTest::SetUp();
    ASSERT_TRUE(fs::exists(locales_ / "ja_JP.UTF-8" / "LC_MESSAGES"))
        << "localedef built no ja_JP.UTF-8";
  }

  // The environment of a Japanese user; LANGUAGE would override the locale.
  static std::string Japanese() {
    return "LANGUAGE= LC_ALL=ja_JP.UTF-8 LOCPATH=" + Quoted(locales_);
  }

  static fs::path locales_;
};

fs::path FilterJapanese::locales_;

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

// English stays the default, and the converted text is the same in any language.
TEST_F(FilterJapanese, EnglishByDefaultAndTheSameConversion) {
  const auto english = Run("--bogus", "", "LANGUAGE= LC_ALL=C");
  EXPECT_EQ(english.err,
            "yamikaze-convert: unknown option '--bogus'\nTry 'yamikaze-convert --help'.\n");
  EXPECT_EQ(Run("", "よろしく\n", Japanese()).out, "夜露死苦\n");
}

}  // namespace
