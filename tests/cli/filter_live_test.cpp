// yamikaze-convert as one stage of a pipeline, the way iconv, sed and tr are
// used: it ends when the program reading it stops, a line written into it
// comes out before its input ends (to a pipe and to a terminal), and memory
// that runs out is one line and status 1, not an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter_child.h"
#include "filter_process.h"

namespace {

using yamikaze::testing::FilterChild;
using yamikaze::testing::FilterWaitCeiling;
using yamikaze::testing::Quoted;

// The filter with its input a pipe the test writes to, its output a pipe or
// a terminal.
FilterChild LiveFilter(const std::vector<std::string>& args, bool terminal) {
  return FilterChild(args, -1,
                     terminal ? FilterChild::Output::kTerminal : FilterChild::Output::kPipe);
}

// A line, and a stretch after a kana run, come out as soon as they are
// written; a kana run whose end is not known yet waits for it, since more kana
// may change how it converts (ｶﾞﾝ then ﾊﾞﾚ is one run: 癌罵麗).
TEST(FilterLive, WhatIsWrittenComesOutBeforeTheInputEnds) {
  for (const bool terminal : {false, true}) {
    for (const char* jobs : {"-j1", "-j4"}) {
      SCOPED_TRACE(std::string(terminal ? "to a terminal, " : "to a pipe, ") + jobs);
      FilterChild filter = LiveFilter({jobs}, terminal);
      filter.Write("よろしく\n");
      EXPECT_EQ(filter.ReadUntil("\n"), "夜露死苦\n");
      filter.Write("ミルキー abc");
      EXPECT_EQ(filter.ReadUntil("abc"), "魅婁鬼威 abc");
      filter.Write("\nｶﾞﾝ");
      EXPECT_EQ(filter.ReadUntil("\n"), "\n");
      filter.Write("ﾊﾞﾚ\n");
      EXPECT_EQ(filter.ReadUntil("\n"), "癌罵麗\n");
      filter.Write("ヨロシク");
      filter.CloseInput();
      EXPECT_EQ(filter.ReadToEnd(), "夜露死苦");
      EXPECT_EQ(filter.Wait(), 0);
    }
  }
}

// A byte-order mark waits only for its three bytes, and the long-vowel mark
// after it is still the text's first character. A bad byte stops the filter:
// its line waits for the bytes the hint at code page 932 looks at, or the
// input's end, but what came before the bad byte comes out before that.
TEST(FilterLive, MarkAndBadByteWaitOnlyForWhatTheyNeed) {
  for (const char* jobs : {"-j1", "-j4"}) {
    SCOPED_TRACE(jobs);
    FilterChild filter = LiveFilter({jobs}, false);
    filter.Write("\xEF\xBB");
    filter.Write("\xBFーカー\n");
    EXPECT_EQ(filter.ReadUntil("\n"), "\xEF\xBB\xBF嘩\n");
    filter.Write("よろしく\xFF");
    EXPECT_EQ(filter.ReadUntil("苦"), "夜露死苦");
    filter.CloseInput();
    EXPECT_EQ(filter.ReadToEnd(), "");
    EXPECT_EQ(filter.Wait(), 1);
  }
}

using FilterLiveProcess = yamikaze::testing::FilterProcessTest;

// yes never ends: the filter must, once head has its line and is gone.
// timeout ends the whole pipeline if it does not.
TEST_F(FilterLiveProcess, EndsWhenItsReaderStops) {
  const long ceiling =
      std::chrono::duration_cast<std::chrono::seconds>(FilterWaitCeiling()).count() * 2;
  for (const char* args : {"", "-j1", "-j4"}) {
    const std::string command = "timeout " + std::to_string(ceiling) + " sh -c 'yes よろしく | " +
                                std::string(YAMIKAZE_CONVERT) + " " + args + " | head -1' > " +
                                Quoted(dir_ / "out");
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << args << ": status " << raw;
    EXPECT_EQ(Read(dir_ / "out"), "夜露死苦\n") << args;
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define YAMIKAZE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YAMIKAZE_ADDRESS_SANITIZER 1
#endif
#endif

// One kana run too long for the memory the filter may have: the run's end is
// never known, so it cannot be streamed; the filter says so in one line and
// ends with status 1, the line before the run written.
TEST_F(FilterLiveProcess, MemoryThatRunsOutIsOneLine) {
#if defined(YAMIKAZE_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  const std::string command =
      "bash -c \"ulimit -v 200000; { printf 'よろしく\\n'; yes カ | tr -d '\\n' | head -c "
      "300000000; } | " +
      Quoted(YAMIKAZE_CONVERT) + " > " + Quoted(dir_ / "out") + " 2> " + Quoted(dir_ / "err") +
      "\"";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << "status " << raw;
  EXPECT_EQ(Read(dir_ / "err"), "yamikaze-convert: out of memory\n");
  EXPECT_EQ(Read(dir_ / "out"), "夜露死苦\n");
}

}  // namespace
