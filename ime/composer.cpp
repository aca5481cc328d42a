#include "composer.h"

#include <string_view>
#include <utility>

#include "katakana.h"

namespace yamikaze::ime {
namespace {

const KeyResult kTaken{true, {}};

bool IsPrintableAscii(char32_t c) { return c > 0x20 && c < 0x7F; }

// The keys that begin a word: letters and the keys of Japanese punctuation.
// Any other character with nothing composed is the application's (digits,
// say, typed into a spreadsheet).
bool BeginsComposition(char32_t c) {
  constexpr std::u32string_view kPunctuation = U"-,.[]/~";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         kPunctuation.find(c) != std::u32string_view::npos;
}

}  // namespace

Composer::Composer(Converter convert) : convert_(std::move(convert)) {}

KeyResult Composer::Press(const Key& key) {
  if (key.withCtrlOrAlt) return {};
  switch (state_) {
    case ComposerState::Empty:
      if (key.name == KeyName::Character && BeginsComposition(key.character))
        return Type(key.character);
      return {};
    case ComposerState::Composing:
      return PressComposing(key);
    case ComposerState::ShowingAteji:
      return PressShowingAteji(key);
  }
  return {};
}

KeyResult Composer::PressComposing(const Key& key) {
  switch (key.name) {
    case KeyName::Character:
      if (IsPrintableAscii(key.character)) return Type(key.character);
      return kTaken;
    case KeyName::Space:
      // Converted before the state changes: a failure leaves the kana shown.
      preedit_ = convert_(reader_.Finished());
      state_ = ComposerState::ShowingAteji;
      return kTaken;
    case KeyName::Enter:
      return Commit(reader_.Finished());
    case KeyName::Backspace:
      reader_.Erase();
      ShowKana();
      return kTaken;
    default:
      return PressInEitherState(key);
  }
}

KeyResult Composer::PressShowingAteji(const Key& key) {
  switch (key.name) {
    case KeyName::Character: {
      if (!IsPrintableAscii(key.character)) return kTaken;
      // A new word begins: the ateji shown are committed before it, and a
      // key that begins no word follows them to the application.
      KeyResult result = Commit(preedit_);
      result.taken = BeginsComposition(key.character);
      if (result.taken) Type(key.character);
      return result;
    }
    case KeyName::Enter:
      return Commit(preedit_);
    case KeyName::Backspace:
      // Back to the kana, to edit them.
      ShowKana();
      return kTaken;
    default:
      return PressInEitherState(key);
  }
}

KeyResult Composer::PressInEitherState(const Key& key) {
  switch (key.name) {
    case KeyName::F6:
      return Commit(reader_.Finished());
    case KeyName::F7:
      return Commit(ToKatakana(reader_.Finished()));
    case KeyName::Escape:
      Reset();
      return kTaken;
    default:
      // Every other key is the composition's: an arrow or Tab that moved the
      // application's cursor would leave the preedit behind.
      return kTaken;
  }
}

KeyResult Composer::Type(char32_t c) {
  reader_.Type(static_cast<char>(c));
  ShowKana();
  return kTaken;
}

KeyResult Composer::Commit(std::u16string text) {
  Reset();
  return {true, std::move(text)};
}

void Composer::ShowKana() {
  preedit_ = reader_.Shown();
  state_ = reader_.empty() ? ComposerState::Empty : ComposerState::Composing;
}

void Composer::Reset() {
  reader_.Clear();
  preedit_.clear();
  state_ = ComposerState::Empty;
}

}  // namespace yamikaze::ime
