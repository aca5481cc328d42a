// The fixture files of tests/data/file_readings.txt: small files of each
// kind users open, with what opening each must give. The window's and the
// codec's tests read this table, and the page's test reads the same file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "test_data_files.h"

namespace yamikaze::testing {

struct FileReading {
  std::string name;
  std::string bytes;
  std::string encoding;  // "Shift_JIS", "UTF-8", ..., or "not text"
  bool guessed = false;
  std::string alternative;  // the other encoding, when guessed
  std::string text;         // in UTF-8
  std::size_t replaced = 0;
  std::size_t firstBad = 0;  // when replaced is not 0
};

inline std::string BytesOfHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 3)
    bytes += static_cast<char>(std::stoul(hex.substr(at, 2), nullptr, 16));
  return bytes;
}

inline std::vector<FileReading> FileReadings() {
  std::vector<FileReading> readings;
  for (const std::vector<std::string>& fields : ReadDataFile("file_readings.txt")) {
    if (fields.size() != 5) {
      ADD_FAILURE() << "file_readings.txt: a line of " << fields.size() << " fields";
      continue;
    }
    FileReading& reading = readings.emplace_back();
    reading.name = fields[0];
    reading.bytes = BytesOfHex(fields[1]);
    reading.encoding = fields[2];
    reading.guessed = fields[3] != "-";
    if (reading.guessed) reading.alternative = fields[3];
    const std::size_t bar = fields[4].find(" | ");
    reading.text = fields[4].substr(0, bar);
    if (bar != std::string::npos) {
      const std::string counts = fields[4].substr(bar + 3);
      reading.replaced = std::stoul(counts);
      reading.firstBad = std::stoul(counts.substr(counts.find(' ') + 1));
    }
  }
  return readings;
}

}  // namespace yamikaze::testing
