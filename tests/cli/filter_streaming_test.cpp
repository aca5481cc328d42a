// The filter converts its input block by block and writes as it goes;
// whatever the blocks, its output is byte for byte that of converting the
// whole input at once, and bad input anywhere stops it with what came before
// written, or, with --whole, nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "byte_codec.h"
#include "filter.h"
#include "filter_in_process.h"
#include "filter_process.h"
#include "kana_text_generator.h"
#include "output_spool.h"
#include "yamikaze/block_path.h"
#include "yamikaze/engine.h"

namespace yamikaze::cli {
namespace {

namespace fs = std::filesystem;

std::string Encoded(std::u16string_view text, Encoding encoding) {
  std::string bytes;
  EXPECT_FALSE(Encoder(encoding).Encode(text, true, bytes).has_value());
  return bytes;
}

// Generated text that UTF-8 can hold: lone surrogates become 'x'.
std::u16string GeneratedText(std::uint64_t seed, std::size_t units) {
  return yamikaze::testing::EncodableInUtf8(
      yamikaze::testing::KanaTextGenerator(seed).TextOfSize(units));
}

using yamikaze::testing::FilterRun;
using yamikaze::testing::RunInProcess;

TEST(FilterStreaming, TinyBlocksGiveTheWholeConversion) {
  const std::u16string text = GeneratedText(7, 3000);
  const std::string expected = Encoded(Convert(text), Encoding::Utf8);
  for (const fast::BlockPath path :
       fast::AvailableBlockPaths()) {  // every block path the engine has here
    fast::UseBlockPath(path);
    for (std::size_t block : {1, 2, 3, 5, 7, 64, 4096}) {
      const FilterRun run = RunInProcess(Encoded(text, Encoding::Utf8), Encoding::Utf8, block);
      EXPECT_EQ(run.status, 0) << "blocks of " << block << ": " << run.err;
      EXPECT_TRUE(run.out == expected)
          << "blocks of " << block << ", " << fast::NameOf(path) << " path";
    }
  }
  fast::UseBlockPath(fast::ProcessorBlockPath());
}

TEST(FilterStreaming, TinyBlocksInCodePage932) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"ｰよろしくﾖﾛｼｸ①～\\ｶﾞﾝﾊﾞﾚーーカ\r\n";
  const std::string expected = Encoded(Convert(text), Encoding::Cp932);
  for (std::size_t block : {1, 2, 3, 5}) {
    const FilterRun run = RunInProcess(Encoded(text, Encoding::Cp932), Encoding::Cp932, block);
    EXPECT_EQ(run.status, 0) << "blocks of " << block << ": " << run.err;
    EXPECT_TRUE(run.out == expected) << "blocks of " << block;
  }
}

TEST(FilterStreaming, BadByteAfterManyBlocksLeavesWhatCameBefore) {
  const std::u16string text = GeneratedText(8, 3000);
  const std::string good = Encoded(text, Encoding::Utf8);
  for (const bool whole : {false, true}) {
    const FilterRun run = RunInProcess(good + "\xff", Encoding::Utf8,
                                       yamikaze::testing::Cuts{.readBlock = 7, .whole = whole});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out == (whole ? "" : Encoded(Convert(text), Encoding::Utf8)))
        << (whole ? "--whole" : "streamed");
    EXPECT_EQ(run.err, "yamikaze-convert: standard input: byte " + std::to_string(good.size() + 1) +
                           " is not valid UTF-8\n");
  }
}

// Kana-free stretches and ヲ, which converts to two kanji: the conversion of
// one read block grows past the block's own size (and past what the filter
// gathers before it writes), and must still come out in order.
std::u16string GrowingText() {
  std::u16string text;
  for (int i = 0; i < 2000; ++i) text += std::u16string(200, u'a') + u"ヲ";
  return text;
}

TEST(FilterStreaming, BlockThatGrowsPastItsSizeComesOutInOrder) {
  const std::u16string text = GrowingText();
  for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp932}) {
    const std::string expected = Encoded(Convert(text), encoding);
    for (const fast::BlockPath path : fast::AvailableBlockPaths()) {
      fast::UseBlockPath(path);
      for (const std::size_t block : {kReadBlock, kReadBlock / 2, std::size_t{100'000}}) {
        const FilterRun run = RunInProcess(Encoded(text, encoding), encoding, block);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == expected)
            << "blocks of " << block << ", " << fast::NameOf(path) << " path, "
            << (encoding == Encoding::Utf8 ? "UTF-8" : "code page 932");
      }
    }
  }
  fast::UseBlockPath(fast::ProcessorBlockPath());
}

// The bytes gathered for the output are sized to what each flush may write:
// a few for a short first line, then a kana run held back over many blocks
// that comes out at once, three bytes a unit, with long kana-free stretches
// between the later runs that are copied as they are.
TEST(FilterStreaming, OutputGrowsFromAShortLineToLongRunsAndCopies) {
  std::u16string text = u"ヨロシク\r\n" + std::u16string(100'000, u'カ') + u"\n";
  for (int i = 0; i < 4; ++i)
    text += std::u16string(70'000, u'a') + u"ヲ" + std::u16string(3, u'ヨ');
  for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp932}) {
    const std::string expected = Encoded(Convert(text), encoding);
    for (const std::size_t block : {std::size_t{7}, std::size_t{4096}, kReadBlock}) {
      const FilterRun run = RunInProcess(Encoded(text, encoding), encoding, block);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(run.out == expected) << "blocks of " << block << ", "
                                       << (encoding == Encoding::Utf8 ? "UTF-8" : "code page 932");
    }
  }
}

// Input that ends on a code page 932 lead byte, after kana or not, is refused
// at that byte, however it is cut into blocks, with what came before it
// converted as a text that ends there.
TEST(FilterStreaming, Cp932EndingInALoneLeadByteIsRefused) {
  const struct {
    std::string input;
    std::string out;
  } cases[] = {
      {"\x82", ""},
      {"\x82\xe6\x82", "\x96\xe9"},                      // よ: 夜
      {"ab\x82\xe6\x82\xeb\x82", "ab\x96\xe9\x98\x49"},  // よろ: 夜露
      {"\xd6\xdb\x82", "\x96\xe9\x98\x49"},              // ﾖﾛ: 夜露
      {"\x82\xe6\x82\xeb\xfc", "\x96\xe9\x98\x49"},
  };
  for (const auto& [input, out] : cases) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, kReadBlock}) {
      const FilterRun run = RunInProcess(input, Encoding::Cp932, block);
      EXPECT_EQ(run.status, 1) << input.size() << " bytes in blocks of " << block;
      EXPECT_EQ(run.out, out) << input.size() << " bytes in blocks of " << block;
      EXPECT_EQ(run.err, "yamikaze-convert: standard input: byte " + std::to_string(input.size()) +
                             " is not valid code page 932\n");
    }
  }
}

// The program itself, on more input than --whole's spool keeps in memory, so
// that the spool passes through its temporary file, kana runs cross read
// blocks and the input makes many pieces for the workers.
using FilterStreamingProcess = yamikaze::testing::FilterProcessTest;

TEST_F(FilterStreamingProcess, LargeInputGivesTheWholeConversion) {
  const std::u16string text = GeneratedText(9, 3'000'000);
  const std::string input = Encoded(text, Encoding::Utf8);
  ASSERT_GT(input.size(), OutputSpool::kInMemory + 1'000'000);
  const std::string expected = Encoded(yamikaze::Convert(text), Encoding::Utf8);
  using yamikaze::testing::Quoted;
  for (const char* options : {"", "--whole"}) {
    const auto run = Run(options, input);
    EXPECT_EQ(run.status, 0) << options << ": " << run.err;
    EXPECT_TRUE(run.out == expected) << options;
    // The output goes to a pipe as it goes to a file.
    const std::string command = Quoted(YAMIKAZE_CONVERT) + " " + options + " < " +
                                Quoted(dir_ / "stdin") + " | cat > " + Quoted(dir_ / "piped");
    EXPECT_EQ(std::system(command.c_str()), 0) << options;
    EXPECT_TRUE(Read(dir_ / "piped") == expected) << options;
    // An output opened to append, which the kernel will not copy into itself.
    Write("appended", "before\n");
    const std::string append = Quoted(YAMIKAZE_CONVERT) + " " + options + " < " +
                               Quoted(dir_ / "stdin") + " >> " + Quoted(dir_ / "appended");
    EXPECT_EQ(std::system(append.c_str()), 0) << options;
    EXPECT_TRUE(Read(dir_ / "appended") == "before\n" + expected) << options;
  }
}

TEST_F(FilterStreamingProcess, BadByteAtTheEndOfLargeInputLeavesWhatCameBefore) {
  const std::u16string text = GeneratedText(10, 3'000'000);
  const std::string input = Encoded(text, Encoding::Utf8);
  for (const bool whole : {false, true}) {
    const auto run = Run(whole ? "--whole" : "", input + "\xc3");  // cut: no hint at code page 932
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out == (whole ? "" : Encoded(Convert(text), Encoding::Utf8)))
        << (whole ? "--whole" : "streamed");
    EXPECT_EQ(run.err, "yamikaze-convert: standard input: byte " +
                           std::to_string(input.size() + 1) + " is not valid UTF-8\n");
  }
}

// Pieces of whole lines on any number of jobs give what one job gives, byte
// for byte, on inputs that make many pieces: after every kind of start of
// the text, whose first units decide every piece.
TEST_F(FilterStreamingProcess, JobsGiveTheBytesOfOneJob) {
  const std::u16string body = GeneratedText(13, 1'500'000);
  for (const std::u16string start : {u"", u"ー", u"゛ｰカー\n", u"ヨー", u"\n"}) {
    const std::u16string text = start + body;
    const std::string input = Encoded(text, Encoding::Utf8);
    const std::string expected = Encoded(Convert(text), Encoding::Utf8);
    for (const char* jobs : {"-j1", "-j2", "-j3", "-j8", "--whole -j4"}) {
      const auto run = Run(jobs, input);
      EXPECT_EQ(run.status, 0) << jobs << ": " << run.err;
      EXPECT_TRUE(run.out == expected) << jobs << " after a start of " << start.size() << " units";
    }
  }
}

// From a pipe, which its writer cannot keep full, the filter waits for its
// input and its pieces at once: the same bytes again, on every number of jobs.
TEST_F(FilterStreamingProcess, PipedInputGivesTheBytesOfOneJob) {
  const std::u16string text = GeneratedText(17, 3'000'000);
  Write("text", Encoded(text, Encoding::Utf8));
  const std::string expected = Encoded(Convert(text), Encoding::Utf8);
  using yamikaze::testing::Quoted;
  for (const char* jobs : {"-j1", "-j2", "-j8", ""}) {
    const std::string command = "cat " + Quoted(dir_ / "text") + " | " + Quoted(YAMIKAZE_CONVERT) +
                                " " + jobs + " > " + Quoted(dir_ / "out");
    EXPECT_EQ(std::system(command.c_str()), 0) << jobs;
    EXPECT_TRUE(Read(dir_ / "out") == expected) << jobs;
  }
}

// A bad byte far into the input stops every number of jobs at the same byte,
// after the same output: the pieces before it, and its own piece up to it.
TEST_F(FilterStreamingProcess, BadByteAmongManyPiecesStopsEveryJobAlike) {
  const std::u16string before = GeneratedText(14, 1'200'000);
  const std::string good = Encoded(before, Encoding::Utf8);
  const std::string input = good + "\xe3\x81" + Encoded(GeneratedText(15, 600'000), Encoding::Utf8);
  for (const char* jobs : {"-j1", "-j2", "-j8"}) {
    const auto run = Run(jobs, input);
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_TRUE(run.out == Encoded(Convert(before), Encoding::Utf8)) << jobs;
    EXPECT_EQ(run.err, yamikaze::testing::WholeText(input, Encoding::Utf8).err) << jobs;
  }
}

// Into the other encoding on every number of jobs: each character beyond
// ASCII written anew, piece by piece, as one job writes it. Each input's
// byte-order mark is taken off before its bytes are cut into pieces, and the
// first one's written again in UTF-8; the long-vowel mark after it is still
// the text's first character, which every piece starts from.
TEST_F(FilterStreamingProcess, JobsBetweenEncodingsAndAfterMarksGiveTheBytesOfOneJob) {
  std::string body;  // text that code page 932 holds too
  for (int i = 0; body.size() < 3'000'000; ++i)
    body += "ヨーロシク 夜露死苦 ｶﾞﾝﾊﾞﾚ" + std::to_string(i) + "\r\nミルキー、①Ⅹ～ ab" +
            std::string(i % 7, 'z') + "\nケンカジョウトウー\n";
  // The first file ends inside a line, which the second goes on with.
  const std::size_t cut = body.find("ミルキー", 1'000'000);
  const std::string mark = "\xEF\xBB\xBF", first = "ー" + body.substr(0, cut),
                    second = body.substr(cut);
  using yamikaze::testing::Quoted;
  using yamikaze::testing::WholeText;
  const fs::path a = Write("a.txt", mark + first), b = Write("b.txt", mark + second);
  const std::string files = Quoted(a) + " " + Quoted(b);
  std::u16string text;
  Decoder(Encoding::Utf8).Decode(first + second, true, text);
  const fs::path sjis = Write("sjis.txt", Encoded(text, Encoding::Cp932));
  struct Case {
    std::string args;
    std::string expected;
  };
  const Case cases[] = {
      {files, WholeText(mark + first + second, Encoding::Utf8).out},
      {"-t cp932 " + files, WholeText(mark + first + second, Encoding::Utf8, Encoding::Cp932).out},
      {"-f cp932 " + Quoted(sjis),
       WholeText(Encoded(text, Encoding::Cp932), Encoding::Cp932, Encoding::Utf8).out},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.expected.empty());
    for (const char* jobs : {"-j1", "-j2", "-j8", "--whole -j4"}) {
      const auto run = Run(std::string(jobs) + " " + c.args);
      EXPECT_EQ(run.status, 0) << jobs << " " << c.args << ": " << run.err;
      EXPECT_TRUE(run.out == c.expected) << jobs << " " << c.args;
    }
  }
}

// A Shift_JIS line far into UTF-8 input fails in a piece with the hint at
// code page 932, as on one job.
TEST_F(FilterStreamingProcess, HintAtCp932FromAPiece) {
  const std::string good = Encoded(GeneratedText(18, 1'200'000), Encoding::Utf8) + "\n";
  const std::string input = good + "\x82\xe6\x82\xeb\x82\xb5\x82\xad\r\n";
  for (const char* jobs : {"-j1", "-j4"}) {
    const auto run = Run(jobs, input);
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_EQ(run.err, "yamikaze-convert: standard input: byte " + std::to_string(good.size() + 1) +
                           " is not valid UTF-8 (it reads as code page 932: try --encoding "
                           "cp932)\n")
        << jobs;
  }
}

// A line that goes on from one file into the next is one line: the run that
// the files share converts as one, on any number of jobs.
TEST_F(FilterStreamingProcess, LineAcrossTwoFilesOnEveryJob) {
  const std::u16string body = GeneratedText(16, 1'500'000);
  const std::u16string first = body.substr(0, 700'000) + u"\nよろ",
                       second = u"しく" + body.substr(700'000);
  const fs::path a = Write("a.txt", Encoded(first, Encoding::Utf8)),
                 b = Write("b.txt", Encoded(second, Encoding::Utf8));
  const std::string expected = Encoded(Convert(first + second), Encoding::Utf8);
  for (const char* jobs : {"-j1", "-j4"}) {
    const auto run = Run(std::string(jobs) + " " + yamikaze::testing::Quoted(a) + " " +
                         yamikaze::testing::Quoted(b));
    EXPECT_EQ(run.status, 0) << jobs << ": " << run.err;
    EXPECT_TRUE(run.out == expected) << jobs;
  }
}

TEST_F(FilterStreamingProcess, BlockThatGrowsPastItsSizeComesOutInOrder) {
  const std::u16string text = GrowingText();
  const auto run = Run("", Encoded(text, Encoding::Utf8));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == Encoded(Convert(text), Encoding::Utf8));
}

// The spool's temporary file has no name from the moment it is made: after a
// large input, converted or refused, $TMPDIR is as empty as before.
TEST_F(FilterStreamingProcess, TemporaryFileIsGoneAfterALargeInput) {
  const std::u16string text = GeneratedText(12, 3'000'000);
  const std::string input = Encoded(text, Encoding::Utf8);
  ASSERT_GT(input.size(), OutputSpool::kInMemory + 1'000'000);
  const struct {
    const char* name;
    std::string input;
    int status;
    std::string out;
  } cases[] = {{"converted", input, 0, Encoded(Convert(text), Encoding::Utf8)},
               {"refused at its last byte", input + "\xff", 1, ""}};
  for (const auto& c : cases) {
    const fs::path tmp = dir_ / (std::string("tmp ") + c.name);
    fs::create_directory(tmp);
    const auto run = Run("--whole", c.input, "TMPDIR=" + yamikaze::testing::Quoted(tmp));
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_TRUE(run.out == c.out) << c.name;
    for (const fs::directory_entry& left : fs::directory_iterator(tmp))
      ADD_FAILURE() << c.name << ": " << left.path() << " is left behind";
  }
}

// A $TMPDIR that cannot hold a file fails --whole on a large input, named in
// its one line, and is no matter to the filter that streams: it holds no
// temporary file.
TEST_F(FilterStreamingProcess, SpoolThatCannotBeWrittenFailsOnlyWhole) {
  std::ofstream(dir_ / "file")
      << "a regular file";  // no directory can be made under it, even by root
  const std::u16string text = GeneratedText(11, 3'000'000);
  const std::string input = Encoded(text, Encoding::Utf8);
  const fs::path unusable = dir_ / "file" / "tmp";
  const std::string tmpdir = "TMPDIR=" + yamikaze::testing::Quoted(unusable);
  const auto whole = Run("--whole", input, tmpdir);
  EXPECT_EQ(whole.status, 1);
  EXPECT_EQ(whole.out, "");
  const std::string& err = whole.err;
  EXPECT_EQ(err, "yamikaze-convert: cannot hold the output in a temporary file in " +
                     unusable.string() + ": Not a directory\n");
  const auto streamed = Run("", input, tmpdir);
  EXPECT_EQ(streamed.status, 0) << streamed.err;
  EXPECT_TRUE(streamed.out == Encoded(Convert(text), Encoding::Utf8));
}

// The spool's temporary file may fail only when its last bytes are written
// out, after every input has been read; that is the temporary file's failure,
// not standard output's. A file-size limit of exactly the bytes held in memory
// (it holds for root too) makes the temporary file full just before the end.
TEST_F(FilterStreamingProcess, SpoolFullOnItsLastWriteIsTheTemporaryFilesFault) {
  const std::string input(OutputSpool::kInMemory + 100, 'a');
  const fs::path in = Write("input", input), err = dir_ / "err", out = dir_ / "out";
  const std::string command =
      "bash -c \"trap '' XFSZ; ulimit -f " + std::to_string(OutputSpool::kInMemory / 1024) +
      "; TMPDIR=" + yamikaze::testing::Quoted(dir_) + " exec " +
      yamikaze::testing::Quoted(YAMIKAZE_CONVERT) + " --whole < " + yamikaze::testing::Quoted(in) +
      " 2> " + yamikaze::testing::Quoted(err) + "\" | cat > " + yamikaze::testing::Quoted(out);
  EXPECT_EQ(std::system(command.c_str()), 0);  // the status of cat, which takes what comes
  EXPECT_EQ(Read(out), "");
  EXPECT_EQ(Read(err), "yamikaze-convert: cannot hold the output in a temporary file in " +
                           dir_.string() + ": File too large\n");
}

}  // namespace
}  // namespace yamikaze::cli
