// yamikaze-convert as one stage of a pipeline, the way iconv, sed and tr are
// used: it ends when the program reading it stops, a line written into it
// comes out before its input ends (to a pipe and to a terminal), and memory
// that runs out is one line and status 1, not an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter_process.h"

extern char** environ;

namespace {

using yamikaze::testing::Quoted;

// How long a wait for the filter may take at the most: 30 s, times the
// slowdown of a sanitized build.
std::chrono::milliseconds WaitCeiling() {
  const char* slowdown = std::getenv("YAMIKAZE_TEST_SLOWDOWN");
  return std::chrono::milliseconds(30'000) * std::max(1, slowdown ? std::atoi(slowdown) : 1);
}

// The filter as a child process: its standard input a pipe the test writes
// to, its standard output a pipe or a terminal the test reads.
class LiveFilter {
 public:
  LiveFilter(const std::vector<std::string>& args, bool terminal) {
    int input[2];
    EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
    int output[2];
    if (terminal) {
      EXPECT_EQ(openpty(&output[0], &output[1], nullptr, nullptr, nullptr), 0);
      termios raw{};  // bytes through unchanged: no CR added before each LF
      tcgetattr(output[1], &raw);
      cfmakeraw(&raw);
      tcsetattr(output[1], TCSANOW, &raw);
      fcntl(output[0], F_SETFD, FD_CLOEXEC);
      fcntl(output[1], F_SETFD, FD_CLOEXEC);
    } else {
      EXPECT_EQ(pipe2(output, O_CLOEXEC), 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<std::string> words{YAMIKAZE_CONVERT};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, YAMIKAZE_CONVERT, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    in_ = input[1];
    out_ = output[0];
  }

  ~LiveFilter() {
    CloseInput();
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Write(const std::string& bytes) {
    EXPECT_EQ(write(in_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // Reads until what was read ends with `end` (or the output ends, or the
  // ceiling passes) and gives what was read.
  std::string ReadUntil(const std::string& end) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + WaitCeiling();
    while (end.empty() || !got.ends_with(end)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd poll_fd{out_, POLLIN, 0};
      if (left.count() <= 0 || poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) {
        ADD_FAILURE() << "no \"" << end << "\" after \"" << got << "\"";
        break;
      }
      char bytes[4096];
      const ssize_t count = read(out_, bytes, sizeof bytes);
      if (count <= 0) break;  // the end (EIO from a terminal whose writer is gone)
      got.append(bytes, static_cast<std::size_t>(count));
    }
    return got;
  }

  // Everything up to the end of the output.
  std::string ReadToEnd() { return ReadUntil(""); }

  // The exit status.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
};

// A line, and a stretch after a kana run, come out as soon as they are
// written; a kana run whose end is not known yet waits for it, since more kana
// may change how it converts (ｶﾞﾝ then ﾊﾞﾚ is one run: 癌罵麗).
TEST(FilterLive, WhatIsWrittenComesOutBeforeTheInputEnds) {
  for (const bool terminal : {false, true}) {
    for (const char* jobs : {"-j1", "-j4"}) {
      SCOPED_TRACE(std::string(terminal ? "to a terminal, " : "to a pipe, ") + jobs);
      LiveFilter filter({jobs}, terminal);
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
    LiveFilter filter({jobs}, false);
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
  const long ceiling = std::chrono::duration_cast<std::chrono::seconds>(WaitCeiling()).count() * 2;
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
