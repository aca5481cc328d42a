// Reads typed romaji into hiragana, key by key. The letters that do not make
// kana yet wait, shown after the kana: "kak" is か and a waiting k.
#pragma once

#include <string>

namespace yamikaze::ime {

class RomajiReader {
 public:
  // One printable ASCII character; letters in either case.
  void Type(char typed);
  // Takes back the last letter that waits, or else the last kana.
  void Erase();
  void Clear();

  bool empty() const { return kana_.empty() && waiting_.empty(); }
  // The kana and the waiting letters as typed, as the preedit shows them.
  std::u16string Shown() const;
  // The kana as it stands when typing ends: a waiting n is ん, any other
  // waiting letter stays a letter.
  std::u16string Finished() const;

 private:
  void Read();

  std::u16string kana_;
  std::string waiting_;
};

}  // namespace yamikaze::ime
