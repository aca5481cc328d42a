// Walks a text, whole or piece by piece: copies what lies between kana runs in
// bulk and converts each run whole; the first run of the text decides the
// leading long-vowel rule for all of it. A piece is cut only outside a run.
#pragma once

#include <string>
#include <string_view>

#include "output_buffer.h"
#include "run_converter.h"

namespace yamikaze::fast {

class TextConverter {
 public:
  void ConvertWhole(std::u16string_view text, std::u16string& out);
  void Feed(std::u16string_view piece, std::u16string& out);
  void Finish(std::u16string& out);

 private:
  void ConvertFrom(std::u16string_view text, std::size_t from, bool holdLastRun, OutputBuffer& out);
  [[gnu::always_inline]] void ConvertRun(std::u16string_view text, std::size_t runStart,
                                         std::size_t runEnd, char16_t before, char16_t after,
                                         OutputBuffer& out);
  void StartText(bool dropLongVowels);
  void DropPending();

  RunConverter runs_;
  bool atTextStart_ = true;
  std::u16string pending_;      // a kana run that the next piece may continue
  char16_t beforePending_ = 0;  // the code unit before it, 0 at the text's start
  char16_t lastUnit_ = 0;       // the last code unit of the pieces so far, 0 at the text's start
};

}  // namespace yamikaze::fast
