// The fixture files every front end opens alike (tests/data/file_readings.txt),
// read by the filter in the encoding the window read each in, where the
// filter reads it and does not write it: the window's text, converted; and
// where the window replaced bytes, the filter's stop at the first of them,
// counted from 1 as the window's notice counts it. On one job and on several
// in pieces of a byte, a byte at a time and in one read.
#include <gtest/gtest.h>

#include <string>

#include "file_readings.h"
#include "filter_in_process.h"

namespace yamikaze::cli {
namespace {

using testing::Cuts;
using testing::FilterRun;
using testing::RunInProcess;

std::u16string Utf16Of(const std::string& utf8) {
  std::u16string text;
  Decoder(Encoding::Utf8).Decode(utf8, true, text);
  return text;
}

std::string Utf8Of(const std::u16string& text) {
  std::string bytes;
  Encoder(Encoding::Utf8).Encode(text, true, bytes);
  return bytes;
}

// The filter's encodings for the window's names: UTF-16 by its mark, as the window reads it.
constexpr std::pair<const char*, Encoding> kReadOnly[] = {
    {"EUC-JP", Encoding::EucJp},
    {"ISO-2022-JP", Encoding::Iso2022Jp},
    {"UTF-16LE", Encoding::Utf16},
    {"UTF-16BE", Encoding::Utf16},
};

TEST(FilterFileReadings, TheFilterReadsWhatTheWindowReads) {
  int files = 0;
  for (const testing::FileReading& file : testing::FileReadings()) {
    for (const auto& [name, from] : kReadOnly) {
      if (file.encoding != name) continue;
      ++files;
      const std::u16string text = Utf16Of(file.text);
      FilterRun expected{0, Utf8Of(Convert(text)), ""};
      if (file.replaced != 0) {
        expected.status = 1;
        expected.out = Utf8Of(Convert(text.substr(0, text.find(u'\uFFFD'))));
        expected.err = "yamikaze-convert: standard input: byte " +
                       std::to_string(file.firstBad + 1) + " is not valid UTF-16\n";
        if (from != Encoding::Utf16)
          expected.err.replace(expected.err.find("UTF-16"), 6, LabelOf(from));
      }
      for (const Cuts cuts : {Cuts{}, Cuts{.readBlock = 1}, Cuts{.jobs = 3, .pieceSize = 1}}) {
        EXPECT_EQ(RunInProcess(file.bytes, from, Encoding::Utf8, cuts), expected)
            << file.name << ", read " << cuts.readBlock << " at a time on " << cuts.jobs << " jobs";
      }
    }
  }
  EXPECT_GE(files, 8);
}

}  // namespace
}  // namespace yamikaze::cli
