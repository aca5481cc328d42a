// yamikaze-convert run as a process in a scratch folder of its own: bytes
// in, bytes out, an exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace yamikaze::testing {

namespace fs = std::filesystem;

// A path as one shell word.
inline std::string Quoted(const fs::path& path) {
  std::string word(1, '\'');
  word += path.string();
  word += '\'';
  return word;
}

struct FilterResult {
  int status;
  std::string out;
  std::string err;
};

class FilterProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("yamikaze-filter-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Runs the filter with `args` (already shell-safe) and `input` on standard
  // input; `environment` is put before the command, as in "TMPDIR=/x".
  FilterResult Run(const std::string& args, const std::string& input = "",
                   const std::string& environment = "") {
    const fs::path in = Write("stdin", input), out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string command = environment + " " + Quoted(YAMIKAZE_CONVERT) + " " + args + " < " +
                                Quoted(in) + " > " + Quoted(out) + " 2> " + Quoted(err);
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
  }

  fs::path dir_;
};

}  // namespace yamikaze::testing
