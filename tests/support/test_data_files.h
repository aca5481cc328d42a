// The tests' own data files (tests/data): lines of fields separated by tabs,
// with comment lines (#) and blank lines between them. The files are typed
// apart from the program's sources, so a test that holds the program against
// one of them does not share the program's mistakes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace yamikaze::testing {

// The UTF-8 of a BMP character.
inline std::string Utf8Of(char32_t c) {
  std::string bytes;
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | c >> 6);
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | c >> 12);
    bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  return bytes;
}

// A field with its escapes resolved: \r, \n and \\ stand for CR, LF and a
// backslash, \uXXXX for that character (in UTF-8).
inline std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      text += field[i];
      continue;
    }
    const char next = field[++i];
    if (next == 'u' && i + 4 < field.size()) {
      text += Utf8Of(
          static_cast<char32_t>(std::stoul(std::string(field.substr(i + 1, 4)), nullptr, 16)));
      i += 4;
      continue;
    }
    text += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
  }
  return text;
}

// Every line of tests/data/`name` that holds data, as its fields in UTF-8.
// A file that cannot be read fails the test (and gives no lines).
inline std::vector<std::vector<std::string>> ReadDataFile(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(YAMIKAZE_TEST_DATA) / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string>& fields = lines.emplace_back();
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      fields.push_back(Unescaped(std::string_view(line).substr(start, tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
  }
  return lines;
}

// One whole conversion of tests/data/conversion_examples.txt, in UTF-8.
struct ConversionExample {
  std::string name;
  std::string input;
  std::string expected;
};

inline std::vector<ConversionExample> ConversionExamples() {
  std::vector<ConversionExample> examples;
  for (const std::vector<std::string>& fields : ReadDataFile("conversion_examples.txt")) {
    if (fields.size() != 3) {
      ADD_FAILURE() << "conversion example without three fields: " << fields[0];
      continue;
    }
    examples.push_back({fields[0], fields[1], fields[2]});
  }
  if (examples.empty()) ADD_FAILURE() << "no conversion examples";
  return examples;
}

}  // namespace yamikaze::testing
