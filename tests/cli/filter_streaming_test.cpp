// The filter converts its input block by block; whatever the blocks, its
// output is byte for byte that of converting the whole input at once, and bad
// input anywhere leaves the output empty.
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

TEST(FilterStreaming, BadByteAfterManyBlocksLeavesNoOutput) {
  const std::string good = Encoded(GeneratedText(8, 3000), Encoding::Utf8);
  const FilterRun run = RunInProcess(good + "\xff", Encoding::Utf8, 7);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "yamikaze-convert: standard input: byte " + std::to_string(good.size()) +
                         " is not valid UTF-8\n");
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

// Input that ends on a code page 932 lead byte, after kana or not, is refused
// at that byte, however it is cut into blocks.
TEST(FilterStreaming, Cp932EndingInALoneLeadByteIsRefused) {
  for (const std::string input :
       {"\x82", "\x82\xe6\x82", "ab\x82\xe6\x82\xeb\x82", "\xd6\xdb\x82", "\x82\xe6\x82\xeb\xfc"}) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, kReadBlock}) {
      const FilterRun run = RunInProcess(input, Encoding::Cp932, block);
      EXPECT_EQ(run.status, 1) << input.size() << " bytes in blocks of " << block;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "yamikaze-convert: standard input: byte " +
                             std::to_string(input.size() - 1) + " is not valid code page 932\n");
    }
  }
}

// The program itself, on more input than its spool keeps in memory, so the
// output passes through the temporary file and kana runs cross read blocks.
using FilterStreamingProcess = yamikaze::testing::FilterProcessTest;

TEST_F(FilterStreamingProcess, LargeInputGivesTheWholeConversion) {
  const std::u16string text = GeneratedText(9, 3'000'000);
  const std::string input = Encoded(text, Encoding::Utf8);
  ASSERT_GT(input.size(), OutputSpool::kInMemory + 1'000'000);
  const auto run = Run("", input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string expected = Encoded(yamikaze::Convert(text), Encoding::Utf8);
  EXPECT_TRUE(run.out == expected);
  // The temporary file goes to a pipe as it goes to a file.
  using yamikaze::testing::Quoted;
  const std::string command = Quoted(YAMIKAZE_CONVERT) + " < " + Quoted(dir_ / "stdin") +
                              " | cat > " + Quoted(dir_ / "piped");
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(Read(dir_ / "piped") == expected);
  // An output opened to append, which the kernel will not copy into itself.
  Write("appended", "before\n");
  const std::string append = Quoted(YAMIKAZE_CONVERT) + " < " + Quoted(dir_ / "stdin") + " >> " +
                             Quoted(dir_ / "appended");
  EXPECT_EQ(std::system(append.c_str()), 0);
  EXPECT_TRUE(Read(dir_ / "appended") == "before\n" + expected);
}

TEST_F(FilterStreamingProcess, BadByteAtTheEndOfLargeInputLeavesNoOutput) {
  const std::string input = Encoded(GeneratedText(10, 3'000'000), Encoding::Utf8);
  const auto run = Run("", input + "\xc3");  // cut: no hint at code page 932
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "yamikaze-convert: standard input: byte " + std::to_string(input.size()) +
                         " is not valid UTF-8\n");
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
    const auto run = Run("", c.input, "TMPDIR=" + yamikaze::testing::Quoted(tmp));
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_TRUE(run.out == c.out) << c.name;
    for (const fs::directory_entry& left : fs::directory_iterator(tmp))
      ADD_FAILURE() << c.name << ": " << left.path() << " is left behind";
  }
}

TEST_F(FilterStreamingProcess, SpoolThatCannotBeWrittenLeavesNoOutput) {
  std::ofstream(dir_ / "file")
      << "a regular file";  // no directory can be made under it, even by root
  const std::string input = Encoded(GeneratedText(11, 3'000'000), Encoding::Utf8);
  const auto run = Run("", input, "TMPDIR=" + yamikaze::testing::Quoted(dir_ / "file" / "tmp"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::string& err = run.err;
  EXPECT_EQ(err.rfind("yamikaze-convert: cannot hold the output in a temporary file: ", 0), 0u)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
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
      yamikaze::testing::Quoted(YAMIKAZE_CONVERT) + " < " + yamikaze::testing::Quoted(in) + " 2> " +
      yamikaze::testing::Quoted(err) + "\" | cat > " + yamikaze::testing::Quoted(out);
  EXPECT_EQ(std::system(command.c_str()), 0);  // the status of cat, which takes what comes
  EXPECT_EQ(Read(out), "");
  EXPECT_EQ(Read(err),
            "yamikaze-convert: cannot hold the output in a temporary file: File too large\n");
}

}  // namespace
}  // namespace yamikaze::cli
