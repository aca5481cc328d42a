#include "romaji_reader.h"

#include "romaji_table.h"

namespace yamikaze::ime {
namespace {

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A consonant typed twice stands for っ before it (kk, tt, ss); so does the t
// of Hepburn's tch (matcha). n twice is ん, a rule of the table.
bool StartsDoubledConsonant(char first, char second) {
  if (!IsLetter(first) || IsVowel(first) || first == 'n') return false;
  return first == second || (first == 't' && second == 'c');
}

}  // namespace

void RomajiReader::Type(char typed) {
  waiting_ += Lower(typed);
  Read();
}

// Turns the waiting letters into kana as far as they go: a whole spelling
// at once; a doubled consonant or an n that no spelling can continue one
// letter at a time; a letter that begins no spelling as itself.
void RomajiReader::Read() {
  while (!waiting_.empty()) {
    if (const auto kana = KanaOfRomaji(waiting_)) {
      kana_ += *kana;
      waiting_.clear();
      return;
    }
    if (BeginsRomaji(waiting_)) return;
    if (waiting_.size() >= 2 && StartsDoubledConsonant(waiting_[0], waiting_[1]))
      kana_ += u'っ';
    else if (waiting_[0] == 'n')
      kana_ += u'ん';
    else
      kana_ += static_cast<char16_t>(waiting_[0]);
    waiting_.erase(0, 1);
  }
}

void RomajiReader::Erase() {
  if (!waiting_.empty())
    waiting_.pop_back();
  else if (!kana_.empty())
    kana_.pop_back();
}

void RomajiReader::Clear() {
  kana_.clear();
  waiting_.clear();
}

std::u16string RomajiReader::Shown() const {
  std::u16string shown = kana_;
  shown.append(waiting_.begin(), waiting_.end());
  return shown;
}

std::u16string RomajiReader::Finished() const {
  if (waiting_ == "n") return kana_ + u'ん';
  return Shown();
}

}  // namespace yamikaze::ime
