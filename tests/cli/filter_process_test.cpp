// yamikaze-convert as scripts see it: bytes in, bytes out, an exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "filter_process.h"
#include "test_data_files.h"

namespace {

using namespace std::string_literals;

using yamikaze::testing::FilterProcessTest;
using yamikaze::testing::Quoted;
using Result = yamikaze::testing::FilterResult;
namespace fs = std::filesystem;

using FilterProcess = FilterProcessTest;

TEST_F(FilterProcess, ConvertsStandardInput) {
  const Result r = Run("", "よろしく\r\nｶﾞﾝﾊﾞﾚ");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "夜露死苦\r\n癌罵麗");
  EXPECT_EQ(r.err, "");
}

// The examples every front end shares, as the filter's UTF-8 input.
TEST_F(FilterProcess, WholeConversionsGiveTheirResults) {
  for (const yamikaze::testing::ConversionExample& example :
       yamikaze::testing::ConversionExamples()) {
    const Result r = Run("", example.input);
    EXPECT_EQ(r.status, 0) << example.name << ": " << r.err;
    EXPECT_EQ(r.out, example.expected) << example.name;
  }
}

TEST_F(FilterProcess, KeepsEverythingButTheKanaByteForByte) {
  const std::string input =
      "\xef\xbb\xbf"
      "a\nよ\rろ\r\nしく\n\n\x01\t漢\xf0\x9f\x98\x80 ~\\";
  const Result r = Run("", input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\xef\xbb\xbf"
            "a\n夜\r露\r\n死苦\n\n\x01\t漢\xf0\x9f\x98\x80 ~\\");
}

TEST_F(FilterProcess, ConcatenatesFilesInOrder) {
  const fs::path a = Write("a.txt", "よろ"), b = Write("b.txt", "しく\n");
  const Result r = Run(Quoted(a) + " " + Quoted(b));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "夜露死苦\n");  // one text: the reading spans the two files
  EXPECT_EQ(Run(Quoted(a) + " - " + Quoted(b), "X").out, "夜露X死苦\n");
}

// After --, every argument is a file, even one named like an option.
TEST_F(FilterProcess, DoubleDashMakesTheRestFileNames) {
  Write("--help", "よろしく\n");
  Write("--encoding", "ミルキー\n");
  const std::string filter = Quoted(YAMIKAZE_CONVERT);
  const std::string command =
      "cd " + Quoted(dir_) + " && " + filter + " -- --help --encoding < /dev/null > out 2> err";
  EXPECT_EQ(std::system(command.c_str()), 0) << Read(dir_ / "err");
  EXPECT_EQ(Read(dir_ / "out"), "夜露死苦\n魅婁鬼威\n");
  EXPECT_EQ(Read(dir_ / "err"), "");
}

TEST_F(FilterProcess, Cp932InAndOut) {
  const Result r = Run("--encoding cp932", "\xd6\xdb\xbc\xb8\r\n\x81\x60\x5c\x87\x40");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\x96\xe9\x98\x49\x8e\x80\x8b\xea\r\n\x81\x60\x5c\x87\x40");
  EXPECT_EQ(Run("--encoding=CP932", "\x82\xe6").out, "\x96\xe9");  // よ
}

// -f and -t as iconv spells them, and --encoding for both; the text between
// the kana is written anew when the two differ.
TEST_F(FilterProcess, ReadsOneEncodingAndWritesAnother) {
  const std::string utf8 = "よろしく 漢字\r\n\xf0\x9f\x98\x80";
  const std::string cp932 = "\x82\xe6\x82\xeb\x82\xb5\x82\xad \x8a\xbf\x8e\x9a\r\n";
  const std::string converted = "夜露死苦 漢字\r\n";
  const std::string convertedCp932 = "\x96\xe9\x98\x49\x8e\x80\x8b\xea \x8a\xbf\x8e\x9a\r\n";
  for (const char* args : {"-f cp932", "-fcp932", "--from SJIS", "--from=shift_jis",
                           "--from-code=MS932 -t utf-8", "--encoding cp932 --to utf8"}) {
    const Result r = Run(args, cp932);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    EXPECT_EQ(r.out, converted) << args;
  }
  for (const char* args : {"-t cp932", "--to=windows-31j", "--to-code=CP932 -f utf-8"}) {
    const Result r = Run(args, "よろしく 漢字\r\n");
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    EXPECT_EQ(r.out, convertedCp932) << args;
  }
  const Result refused = Run("-t cp932", utf8);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, convertedCp932);  // what came before the character it cannot write
  EXPECT_EQ(refused.err, "yamikaze-convert: '😀' (U+1F600) cannot be written in code page 932\n");
  EXPECT_EQ(Run("-f cp932 -t utf-8", "\x80\xa0\xfd\x87\x40").out, "\u0080\uF8F0\uF8F1①");
}

// The encodings the window opens and the filter reads but does not write: each
// by its names, written in UTF-8 or code page 932; UTF-16 in the order its
// mark names, or the one named, the mark no part of the text either way.
TEST_F(FilterProcess, ReadsWhatTheWindowOpens) {
  const std::string euc = "\xa4\xe8\xa4\xed\xa4\xb7\xa4\xaf \xb4\xc1\xbb\xfa\r\n\x8e\xb6";
  const std::string jis = "\x1b$B$h$m$7$/\x1b(B \x1b$B4A;z\x1b(B\r\n\x1b(I6\x1b(B\x1b(J\\\x1b(B\\";
  const std::string le = "\xff\xfe\x88\x30\xed\x30\x57\x30\x4f\x30\n\x00\x3d\xd8\x00\xde"s;
  const std::string be = "\xfe\xff\x30\x88\x30\xed\x30\x57\x30\x4f\x00\n\xd8\x3d\xde\x00"s;
  struct Case {
    const char* name;
    std::string args;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {"EUC-JP", "-f euc-jp", euc, "夜露死苦 漢字\r\n嘩"},
      {"EUC-JP into code page 932", "--from=EUCJP -t cp932", euc,
       "\x96\xe9\x98\x49\x8e\x80\x8b\xea \x8a\xbf\x8e\x9a\r\n\x89\xdc"},
      {"ISO-2022-JP, its katakana and Roman sets", "-f iso-2022-jp", jis, "夜露死苦 漢字\r\n嘩¥\\"},
      {"ISO-2022-JP by its other name", "--from-code=ISO2022JP", "\x1b$B%h%m%7%/\x1b(B",
       "夜露死苦"},
      {"UTF-16 marked little-endian", "-f utf-16", le, "夜露死苦\n😀"},
      {"UTF-16 marked big-endian", "-f UTF16", be, "夜露死苦\n😀"},
      {"UTF-16LE named, its mark dropped", "-f utf-16le", le, "夜露死苦\n😀"},
      {"UTF-16LE named, no mark", "-f utf16le", le.substr(2), "夜露死苦\n😀"},
      {"UTF-16BE named, no mark", "-f utf-16be", be.substr(2), "夜露死苦\n😀"},
      {"UTF-16's mark is not written again", "-f utf-16", "\xff\xfe\xfc\x30\xab\x30\xfc\x30", "嘩"},
      {"UTF-16's U+0000 is one byte", "-f utf-16be",
       "\x00\x00\x00"
       "a"s,
       "\0a"s},
      {"empty UTF-16 needs no mark", "-f utf-16", "", ""},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

// What the filter refuses to read or write in those encodings, in one line each.
TEST_F(FilterProcess, RefusesWhatItCannotReadOrWrite) {
  struct Case {
    const char* name;
    std::string args;
    std::string input;
    int status;
    std::string err;
  };
  const std::string again = "\nTry 'yamikaze-convert --help'.\n";
  const Case cases[] = {
      {"UTF-16 without a mark", "-f utf-16", "a\0"s, 1,
       "standard input: no byte-order mark tells the order of its UTF-16: name it, -f utf-16le or "
       "-f utf-16be\n"},
      {"a lone surrogate", "-f utf-16le", "a\0\x00\xdc"s, 1,
       "standard input: byte 3 is not valid UTF-16LE\n"},
      {"an odd byte at the end", "-f utf-16", "\xfe\xff\0a\0"s, 1,
       "standard input: byte 5 is not valid UTF-16\n"},
      {"EUC-JP's JIS X 0212, which the window replaces too", "-f euc-jp", "a\x8f\xb0\xa1", 1,
       "standard input: byte 2 is not valid EUC-JP\n"},
      {"an escape ISO-2022-JP does not know", "-f iso-2022-jp", "ab\x1b$(D!!", 1,
       "standard input: byte 3 is not valid ISO-2022-JP\n"},
      {"an escape cut by the end", "-f iso-2022-jp", "ab\x1b$", 1,
       "standard input: byte 3 is not valid ISO-2022-JP\n"},
      {"writing EUC-JP", "-t euc-jp", "", 2,
       "cannot write 'euc-jp': the output is utf-8 or cp932 (read it with -f euc-jp)" + again},
      {"reading and writing UTF-16", "--encoding=UTF-16", "", 2,
       "cannot write 'UTF-16': the output is utf-8 or cp932 (read it with -f UTF-16)" + again},
      {"an unknown input", "-f latin1", "", 2,
       "unknown encoding 'latin1': use utf-8, cp932, euc-jp, iso-2022-jp or utf-16" + again},
      {"an unknown output", "-t latin1", "", 2,
       "unknown encoding 'latin1': use utf-8 or cp932" + again},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.err, "yamikaze-convert: " + c.err) << c.name;
  }
}

// A bad byte's position is the one cmp gives for it: counted from 1, the
// byte-order mark included, in every encoding the filter reads.
TEST_F(FilterProcess, CountsBytesAsCmpDoes) {
  struct Case {
    const char* args;
    std::string input;
    std::size_t bad;  // the offset of the bad byte, from 0
  };
  const Case cases[] = {
      {"", "よろ\xffく", 6},
      {"", "\xef\xbb\xbfよ\xff", 6},  // as the window's and the page's tests have it
      {"", "\xef\xbb\xbf\xff", 3},
      {"-f cp932", "\x82\xe6\x85\x40", 2},
      {"-f euc-jp", "\xa4\xe8\xa4", 2},
      {"-f iso-2022-jp", "\x1b$B$h\x80", 5},
      {"-f utf-16", "\xff\xfe\x88\x30\x00\xdc"s, 4},
  };
  for (const Case& c : cases) {
    std::string changed = c.input;
    changed[c.bad] = '\x01';
    const fs::path a = Write("a", c.input), b = Write("b", changed);
    // "a b differ: byte 7, line 1"
    const std::string cmp = "cmp " + Quoted(a) + " " + Quoted(b) + " > " + Quoted(dir_ / "cmp");
    [[maybe_unused]] const int differ = std::system(cmp.c_str());
    const std::string said = Read(dir_ / "cmp");
    const std::size_t byte = said.find("byte ");
    ASSERT_NE(byte, std::string::npos) << said;
    const std::string position = said.substr(byte + 5, said.find(',', byte) - byte - 5);
    EXPECT_EQ(position, std::to_string(c.bad + 1)) << said;
    const Result r = Run(c.args, c.input);
    EXPECT_NE(r.err.find(": byte " + position + " is not valid"), std::string::npos)
        << c.args << ": " << r.err;
  }
}

// A character the output cannot hold is named as itself and by its code, but
// one that would not show as itself (a control, a combining mark, a mark of
// writing direction) by its code alone.
TEST_F(FilterProcess, NamesAnUnencodableCharacterAsItself) {
  const std::pair<std::string, std::string> cases[] = {
      {"よゔ", "'ゔ' (U+3094)"},   {"a😀", "'😀' (U+1F600)"}, {"a\xc2\x9b[2J", "U+009B"},
      {"a\xe2\x80\xae", "U+202E"}, {"a\xcc\x81", "U+0301"}, {"a\xe3\x82\x99", "U+3099"},
  };
  for (const auto& [input, named] : cases) {
    const Result r = Run("-t cp932", input);
    EXPECT_EQ(r.status, 1) << named;
    EXPECT_EQ(r.err, "yamikaze-convert: " + named + " cannot be written in code page 932\n");
  }
}

// The mark is not the text's first character: the long-vowel mark after it
// still is, as in the window. It is written again when the output is UTF-8.
TEST_F(FilterProcess, ByteOrderMarkIsNoPartOfTheText) {
  const std::string marked = "\xef\xbb\xbfーカー";
  EXPECT_EQ(Run("", marked).out, "\xef\xbb\xbf嘩");
  EXPECT_EQ(Run("", "ーカー").out, "嘩");
  EXPECT_EQ(Run("-t cp932", marked).out, "\x89\xdc");
  const fs::path first = Write("first.txt", marked), second = Write("second.txt", marked);
  // The second input's mark is dropped: one text, with one mark at its start.
  EXPECT_EQ(Run(Quoted(first) + " " + Quoted(second)).out,
            "\xef\xbb\xbf" + Run("", "ーカーーカー").out);
}

// A Shift_JIS file read as UTF-8 fails with a hint at the option it needs;
// a UTF-8 character cut by the end of the input gives none.
TEST_F(FilterProcess, BadUtf8ThatReadsAsShiftJisHintsAtCp932) {
  const std::string hint = " (it reads as code page 932: try --encoding cp932)\n";
  const std::pair<std::string, std::string> cases[] = {
      {"\xd6\xdb\xbc\xb8\r\n",
       "yamikaze-convert: standard input: byte 1 is not valid UTF-8" + hint},
      {"ab \x82\xe6\x82\xeb\x82\xb5\x82\xad\r\n",
       "yamikaze-convert: standard input: byte 4 is not valid UTF-8" + hint},
      {"よ\xe3\x82", "yamikaze-convert: standard input: byte 4 is not valid UTF-8\n"},
      {"a\x85\x40", "yamikaze-convert: standard input: byte 2 is not valid UTF-8\n"},
  };
  for (const auto& [input, err] : cases) EXPECT_EQ(Run("", input).err, err);
}

// Bad input stops the filter with one line that says where, and what came
// before the fault converted as a text that ends there; --whole writes
// nothing then.
TEST_F(FilterProcess, RefusesBadInputWithOneLine) {
  const fs::path good = Write("good.txt", "よろしく");
  const fs::path bad = Write("bad.txt", "ab\xff");
  const fs::path dir = dir_ / "folder";
  fs::create_directory(dir);
  const fs::path underFile = good / "child.txt";
  struct Case {
    const char* name;
    std::string args;
    std::string input;
    std::string mentions;
    std::string before;  // what is written before the fault
  };
  const Case cases[] = {
      {"invalid UTF-8 on standard input", "", "よ\xe3\x82",
       "standard input: byte 4 is not valid UTF-8", "夜"},
      {"invalid UTF-8 in the second file", Quoted(good) + " " + Quoted(bad), "",
       bad.string() + ": byte 3 is not valid UTF-8", "夜露死苦ab"},
      // UTF-8 holds no lone surrogate, so none reaches the engine to be joined to another.
      {"lone surrogates around a voiced mark", "", "a\xed\xa3\x98\xef\xbe\x9e\xed\xb2\x9f",
       "standard input: byte 2 is not valid UTF-8", "a"},
      {"invalid code page 932", "--encoding cp932", "a\x85\x40",
       "byte 2 is not valid code page 932", "a"},
      {"code page 932 ending in a lone lead byte", "--encoding cp932", "\x82\xe6\x82\xeb\x82",
       "standard input: byte 5 is not valid code page 932", "\x96\xe9\x98\x49"},
      {"missing file", Quoted(good) + " " + Quoted(dir_ / "missing.txt"), "",
       "missing.txt: No such file", "夜露死苦"},
      {"directory", Quoted(dir), "", "folder: Is a directory", ""},
      {"path under a file", Quoted(underFile), "", "child.txt: Not a directory", ""},
  };
  for (const Case& c : cases) {
    for (const bool whole : {false, true}) {
      const Result r = Run(c.args + (whole ? " --whole" : ""), c.input);
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_EQ(r.out, whole ? "" : c.before) << c.name << (whole ? ", --whole" : "");
      EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.name << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    }
  }
}

TEST_F(FilterProcess, HelpVersionAndUsageErrors) {
  const Result help = Run("--help");
  EXPECT_EQ(help.status, 0);
  // Every option and spelling the filter accepts, and every name of an encoding.
  for (const char* spelling : {"-f,",
                               "--from NAME",
                               "--from=NAME",
                               "--from-code=NAME",
                               "-t,",
                               "--to NAME",
                               "--to=NAME",
                               "--to-code=NAME",
                               "--encoding NAME",
                               "--encoding=NAME",
                               "-j,",
                               "--jobs N",
                               "-jN",
                               "--jobs=N",
                               "--whole",
                               "-h,",
                               "--help",
                               "-V,",
                               "--version",
                               "  --  ",
                               "utf-8",
                               "utf8",
                               "cp932",
                               "ms932",
                               "windows-31j",
                               "shift_jis",
                               "shift-jis",
                               "sjis"})
    EXPECT_NE(help.out.find(spelling), std::string::npos) << spelling;
  for (const char* args : {"--version", "-V"}) {
    const Result version = Run(args);
    EXPECT_EQ(version.status, 0) << args;
    EXPECT_EQ(version.out.rfind("yamikaze-convert ", 0), 0u) << args;
  }
  for (const char* args : {"--bogus", "--encoding", "--encoding latin1", "-f", "--to latin1",
                           "--from-code=", "-tlatin1", "-j", "--jobs", "-j 0", "--jobs=0", "-jx",
                           "--jobs 2x", "-j -1", "--jobs=1025", "-j ''"}) {
    const Result r = Run(args, "よ");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

// Every spelling of the number of jobs converts as one job does, and the help
// names the options of jobs and of all-or-nothing output.
TEST_F(FilterProcess, JobsInEverySpelling) {
  const std::string input = "ーよろしく\nミルキー\n";
  const Result one = Run("-j 1", input);
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "夜露死苦\n魅婁鬼\n");  // the leading mark takes every long-vowel mark
  for (const char* args : {"-j 3", "-j3", "--jobs 3", "--jobs=3", "-j 1024", "--whole -j2"}) {
    const Result r = Run(args, input);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    EXPECT_EQ(r.out, one.out) << args;
  }
  const std::string help = Run("--help").out;
  for (const char* option : {"--jobs", "--whole"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The help names codes of characters that have two, and the code each comes
// out as: the filter writes them so, and the code it prefers stays as it is.
TEST_F(FilterProcess, CodePage932DuplicatesComeOutAsTheHelpSays) {
  const std::string help = Run("--help").out;
  const std::regex pair("0x([0-9A-F]{2})([0-9A-F]{2}) as 0x([0-9A-F]{2})([0-9A-F]{2})");
  const auto byte = [](const std::ssub_match& hex) {
    return static_cast<char>(std::stoi(hex.str(), nullptr, 16));
  };
  int named = 0;
  for (auto m = std::sregex_iterator(help.begin(), help.end(), pair); m != std::sregex_iterator();
       ++m, ++named) {
    const std::string duplicate{byte((*m)[1]), byte((*m)[2])};
    const std::string preferred{byte((*m)[3]), byte((*m)[4])};
    EXPECT_EQ(Run("--encoding cp932", duplicate).out, preferred) << m->str();
    EXPECT_EQ(Run("--encoding cp932", preferred).out, preferred) << m->str();
  }
  EXPECT_GE(named, 2) << help;
}

TEST_F(FilterProcess, Cp932WindowsBytesAndDuplicates) {
  const Result r = Run("--encoding cp932", "\x80\xa0\xfd\xfe\xff\xed\x40\x87\x90\x82\xe6");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\x80\xa0\xfd\xfe\xff\xfa\x5c\x81\xe0\x96\xe9");
}

// A failed write to standard output is reported, whatever was being written.
TEST_F(FilterProcess, FailedWriteIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* name;
    std::string command;
    std::string mentions;
  };
  const std::string filter = Quoted(YAMIKAZE_CONVERT);
  const Case cases[] = {
      {"conversion to a full device", "printf 'よ' | " + filter + " > /dev/full",
       "No space left on device"},
      {"--help to a full device", filter + " --help > /dev/full", "No space left on device"},
      {"--version to a closed output", filter + " --version >&-", "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    const int raw = std::system((c.command + " 2> " + Quoted(dir_ / "err")).c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1) << c.name;
    const std::string err = Read(dir_ / "err");
    EXPECT_EQ(err, "yamikaze-convert: cannot write the output: " + c.mentions + "\n") << c.name;
  }
}

}  // namespace