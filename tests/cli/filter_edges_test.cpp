// The program at the edges of the system around it: a standard output that
// the reader left non-blocking, and the cores it may use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "byte_codec.h"
#include "filter_child.h"
#include "filter_process.h"
#include "output_spool.h"
#include "yamikaze/engine.h"

namespace yamikaze::cli {
namespace {

namespace fs = std::filesystem;
using yamikaze::testing::FilterChild;

std::string Utf8(std::u16string_view text) {
  std::string bytes;
  EXPECT_FALSE(Encoder(Encoding::Utf8).Encode(text, true, bytes).has_value());
  return bytes;
}

// `line` `count` times.
std::u16string Lines(std::u16string_view line, std::size_t count) {
  std::u16string text;
  text.reserve(line.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

// Waits until the pipe is full: the writer's next write would fail with EAGAIN.
void WaitUntilFull(int pipe) {
  const int capacity = fcntl(pipe, F_GETPIPE_SZ);
  const auto deadline = std::chrono::steady_clock::now() + yamikaze::testing::FilterWaitCeiling();
  int held = 0;
  while (ioctl(pipe, FIONREAD, &held) == 0 && held < capacity &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(held, capacity) << "the pipe never filled";
}

using FilterEdges = yamikaze::testing::FilterProcessTest;

// A reader may set its pipe non-blocking (node's child processes do): the
// filter then finds it full and waits until it has room, as on any pipe,
// whether it streams, holds the output in memory or in its temporary file.
TEST_F(FilterEdges, NonBlockingOutputIsWaitedOn) {
  const std::u16string text = Lines(u"ヨロシク ミルキー\n", 400'000);  // 10 MB of UTF-8
  const fs::path input = Write("input", Utf8(text));
  const std::string expected = Utf8(yamikaze::Convert(text));
  const std::string small = Utf8(Lines(u"ヨロシク\n", 20'000));  // under the spool's memory
  const fs::path smallInput = Write("small", small);
  const std::string smallExpected = Utf8(yamikaze::Convert(Lines(u"ヨロシク\n", 20'000)));
  const struct {
    const char* name;
    std::vector<std::string> args;
    const fs::path& input;
    const std::string& expected;
  } cases[] = {
      {"streaming", {}, input, expected},
      {"streaming on one job", {"-j1"}, input, expected},
      {"--whole in memory", {"--whole"}, smallInput, smallExpected},
      {"--whole through its temporary file", {"--whole"}, input, expected},
  };
  ASSERT_GT(expected.size(), OutputSpool::kInMemory);
  ASSERT_GT(smallExpected.size(), std::size_t{1} << 16);
  ASSERT_LT(smallExpected.size(), OutputSpool::kInMemory);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int in = open(c.input.c_str(), O_RDONLY | O_CLOEXEC);
    FilterChild child(c.args, in, FilterChild::Output::kNonBlockingPipe);
    close(in);
    WaitUntilFull(child.Out());
    EXPECT_TRUE(child.Read() == c.expected);
    EXPECT_EQ(child.Wait(), 0);
  }
}

// The threads of the filter on no --jobs under an affinity of two cores,
// once all of `lines` lines of ヨロシク it is given have come out; its input
// stays open, so that its workers are still there.
std::size_t ThreadsOnTwoCores(std::size_t lines) {
  cpu_set_t all;
  EXPECT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int core = 0, chosen = 0; chosen < 2; ++core)
    if (CPU_ISSET(core, &all)) {
      CPU_SET(core, &two);
      ++chosen;
    }
  EXPECT_EQ(sched_setaffinity(0, sizeof two, &two), 0);  // the child inherits it
  FilterChild child({}, -1, FilterChild::Output::kPipe);
  EXPECT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  const std::u16string text = Lines(u"ヨロシク\n", lines);
  const std::string bytes = Utf8(text);
  std::thread writer([&] {
    for (std::string_view rest = bytes; !rest.empty();) {
      const ssize_t written = write(child.In(), rest.data(), rest.size());
      if (written <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
  });
  const std::string expected = Utf8(yamikaze::Convert(text));
  const std::string got = child.Read(expected.size());
  writer.join();
  EXPECT_TRUE(got == expected);
  std::size_t threads = 0;
  for ([[maybe_unused]] const auto& task :
       fs::directory_iterator("/proc/" + std::to_string(child.Pid()) + "/task"))
    ++threads;
  return threads;
}

// With no --jobs the filter converts on as many workers as the cores it may
// use, not those of the machine: under an affinity of two cores, two workers
// (and the thread that reads and writes), once the input is enough for both
// (13 MB: they start as it grows, a few pieces each). A few megabytes, which
// workers would convert in no less time with their cold caches, go on the
// one thread.
TEST_F(FilterEdges, DefaultJobsAreTheCoresThisProcessMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "fewer than two cores to choose from";
  EXPECT_EQ(ThreadsOnTwoCores(1'000'000), 3u);
  EXPECT_EQ(ThreadsOnTwoCores(200'000), 1u);  // 2.6 MB
}

}  // namespace
}  // namespace yamikaze::cli
