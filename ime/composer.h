// What an input method holds while the user types a word: the romaji read
// into kana, shown as a preedit; Space shows the kana as ateji; Enter commits
// what is shown, F6 and F7 the kana as hiragana and as katakana; Escape drops
// it all. A framework's engine hands every key to Press and shows the preedit
// and the commit it gives back; a key not taken goes on to the application.
//
//   Composer composer(yamikaze::Convert);
//   for (char c : std::string_view("yorosiku")) composer.Press(Key::Typed(c));
//   composer.Press({KeyName::Space});      // preedit: 夜露死苦
//   composer.Press({KeyName::Enter});      // commit: 夜露死苦
//
// Not safe from several threads: one composer per input context.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "romaji_reader.h"

namespace yamikaze::ime {

enum class KeyName { Character, Space, Enter, Backspace, Escape, F6, F7, Other };

struct Key {
  KeyName name = KeyName::Other;
  char32_t character = 0;  // of a Character key
  bool withCtrlOrAlt = false;

  static Key Typed(char32_t c) { return {KeyName::Character, c, false}; }
};

enum class ComposerState {
  Empty,         // no preedit: keys go to the application
  Composing,     // the kana (and letters still waiting) are the preedit
  ShowingAteji,  // the kana's ateji are the preedit
};

struct KeyResult {
  bool taken = false;     // false: the key goes on to the application
  std::u16string commit;  // text for the application, before any preedit
};

class Composer {
 public:
  using Converter = std::function<std::u16string(std::u16string_view)>;
  explicit Composer(Converter convert);

  KeyResult Press(const Key& key);
  // Drops the composition (the framework has committed or discarded it).
  void Reset();

  ComposerState state() const { return state_; }
  // The text to show under the cursor; empty in the state Empty.
  const std::u16string& preedit() const { return preedit_; }

 private:
  KeyResult PressComposing(const Key& key);
  KeyResult PressShowingAteji(const Key& key);
  KeyResult PressInEitherState(const Key& key);
  KeyResult Type(char32_t c);
  KeyResult Commit(std::u16string text);
  void ShowKana();

  Converter convert_;
  RomajiReader reader_;
  ComposerState state_ = ComposerState::Empty;
  std::u16string preedit_;
};

}  // namespace yamikaze::ime
