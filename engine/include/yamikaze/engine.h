// The conversion engine: turns the kana of a text into ateji kanji.
//
//   #include <yamikaze/engine.h>
//
//   std::u16string converted = yamikaze::Convert(u"ヨロシク");  // u"夜露死苦"
//
//   yamikaze::StreamingConverter stream;  // a text that arrives in pieces
//   std::u16string out;
//   stream.Feed(u"ミル", out);  // appends what is sure so far: nothing yet
//   stream.Feed(u"キー", out);
//   stream.Finish(out);  // out == u"魅婁鬼威", what Convert gives for the whole
//
// Text is UTF-16, exactly as the text boxes count it. Every function is pure:
// it reads its argument, returns a new text and keeps nothing between calls,
// so any number of threads may call them at once. The one object,
// StreamingConverter, holds a text that arrives in pieces: one thread at a
// time uses it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "yamikaze/export.h"

namespace yamikaze {

namespace fast {
class TextConverter;
}

// The whole conversion: Zenkanaka, betsukana, KanaToKan, Juui, KanaToKan.
YAMIKAZE_EXPORT std::u16string Convert(std::u16string_view text);

// The stages, each usable alone.
// Half-width and hiragana to katakana.
YAMIKAZE_EXPORT std::u16string Zenkanaka(std::u16string_view source);
// Folds kana the dictionary lacks, writes out long vowels.
YAMIKAZE_EXPORT std::u16string betsukana(std::u16string_view source);
// The ateji dictionary pass.
YAMIKAZE_EXPORT std::u16string KanaToKan(std::u16string_view source);
// Leftover small kana and ン to full-size kana.
YAMIKAZE_EXPORT std::u16string Juui(std::u16string_view source);

// Converts a text that arrives in pieces, giving exactly what Convert gives
// for the whole text: a piece is converted up to its last kana run, which is
// held back until the next piece shows where it ends. Memory grows only with
// the longest kana run, not with the text.
class YAMIKAZE_EXPORT StreamingConverter {
 public:
  StreamingConverter();
  ~StreamingConverter();
  StreamingConverter(StreamingConverter&&) noexcept;
  StreamingConverter& operator=(StreamingConverter&&) noexcept;

  // Appends to `out` the conversion of the text so far, but for a kana run
  // that the next piece may continue.
  void Feed(std::u16string_view piece, std::u16string& out);

  // Appends the rest. The converter is then ready for a new text.
  void Finish(std::u16string& out);

 private:
  std::unique_ptr<fast::TextConverter> converter_;
};

}  // namespace yamikaze
