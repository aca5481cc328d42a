// The filter as a child process that a test talks to while it runs: its
// standard input a pipe the test writes to (or a file), its standard output a
// pipe (blocking, or left non-blocking as some readers leave it) or a
// terminal that the test reads, every wait with a generous ceiling.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace yamikaze::testing {

// How long a wait for the filter may take at the most: 30 s, times the
// slowdown of a sanitized build.
inline std::chrono::milliseconds FilterWaitCeiling() {
  const char* slowdown = std::getenv("YAMIKAZE_TEST_SLOWDOWN");
  return std::chrono::milliseconds(30'000) * std::max(1, slowdown ? std::atoi(slowdown) : 1);
}

class FilterChild {
 public:
  enum class Output { kPipe, kNonBlockingPipe, kTerminal };

  // `input` is a file for standard input, or -1 for a pipe written through
  // Write() and In().
  FilterChild(std::vector<std::string> args, int input, Output output) {
    int pipeIn[2] = {-1, -1};
    if (input < 0) {
      EXPECT_EQ(pipe2(pipeIn, O_CLOEXEC), 0);
      input = pipeIn[0];
      in_ = pipeIn[1];
    }
    int out[2];
    OpenOutput(output, out);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    args.insert(args.begin(), YAMIKAZE_CONVERT);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, YAMIKAZE_CONVERT, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeIn[0] >= 0) close(pipeIn[0]);
    close(out[1]);
    out_ = out[0];
  }

  ~FilterChild() {
    CloseInput();
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  FilterChild(const FilterChild&) = delete;
  FilterChild& operator=(const FilterChild&) = delete;

  pid_t Pid() const { return pid_; }
  int In() const { return in_; }
  int Out() const { return out_; }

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
    return ReadWhile([&](const std::string& got) { return end.empty() || !got.ends_with(end); },
                     "no \"" + end + "\"");
  }

  // Everything up to the end of the output.
  std::string ReadToEnd() { return ReadUntil(""); }

  // Reads until the output ends, or until `size` bytes have come.
  std::string Read(std::size_t size = std::string::npos) {
    return ReadWhile([&](const std::string& got) { return got.size() < size; },
                     "fewer than " + std::to_string(size) + " bytes");
  }

  // The exit status.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static void OpenOutput(Output output, int out[2]) {
    if (output == Output::kTerminal) {
      EXPECT_EQ(openpty(&out[0], &out[1], nullptr, nullptr, nullptr), 0);
      termios raw{};  // bytes through unchanged: no CR added before each LF
      tcgetattr(out[1], &raw);
      cfmakeraw(&raw);
      tcsetattr(out[1], TCSANOW, &raw);
      fcntl(out[0], F_SETFD, FD_CLOEXEC);
      fcntl(out[1], F_SETFD, FD_CLOEXEC);
      return;
    }
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    if (output == Output::kNonBlockingPipe)
      fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
  }

  template <typename More>
  std::string ReadWhile(More more, const std::string& missing) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + FilterWaitCeiling();
    while (more(got)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd poll_fd{out_, POLLIN, 0};
      if (left.count() <= 0 || poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) {
        ADD_FAILURE() << missing << " after " << got.size() << " bytes: \"" << got.substr(0, 200)
                      << "\"";
        break;
      }
      char bytes[1 << 16];
      const ssize_t count = read(out_, bytes, sizeof bytes);  // no more than the child wrote
      if (count <= 0) break;  // the end (EIO from a terminal whose writer is gone)
      got.append(bytes, static_cast<std::size_t>(count));
    }
    return got;
  }

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
};

}  // namespace yamikaze::testing
