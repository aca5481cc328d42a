// Opening the fixture files through the codec: the encoding each is read in,
// whether that was a guess, the text, and the bytes that had to be replaced.
#include <gtest/gtest.h>

#include <string>

#include "file_readings.h"
#include "yamikaze/codec/file_text.h"
#include "yamikaze/codec/utf8.h"

namespace yamikaze::codec {
namespace {

std::string Utf8(const std::u16string& text) { return EncodeUtf8(text).bytes; }

std::string NameOf(FileEncoding encoding) {
  return encoding == FileEncoding::NotText ? "not text" : std::string(EncodingName(encoding));
}

TEST(FileText, FixtureFilesReadAsTheTableSays) {
  for (const testing::FileReading& file : testing::FileReadings()) {
    SCOPED_TRACE(file.name);
    const FileText read = ReadFileText(file.bytes);
    EXPECT_EQ(NameOf(read.detection.encoding), file.encoding);
    EXPECT_EQ(read.detection.guessed, file.guessed);
    EXPECT_EQ(read.detection.guessed ? NameOf(read.detection.alternative) : "", file.alternative);
    EXPECT_EQ(Utf8(read.decoded.text), file.text);
    EXPECT_EQ(read.decoded.replaced, file.replaced);
    EXPECT_EQ(read.decoded.firstBad.value_or(0), file.firstBad);
  }
}

}  // namespace
}  // namespace yamikaze::codec
