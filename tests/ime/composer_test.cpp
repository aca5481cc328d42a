// The composer driven by key sequences, as an input method's engine drives
// it, with the real conversion: what reaches the application (commits and
// keys passed on) and what the preedit shows at the end.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "composer.h"
#include "utf8_for_tests.h"
#include "yamikaze/engine.h"

namespace yamikaze::ime {
namespace {

// Keys as text: characters stand for themselves, {Name} for the others, and
// {Ctrl+x} for a character with Ctrl.
std::vector<Key> ParseKeys(std::string_view keys) {
  std::vector<Key> parsed;
  while (!keys.empty()) {
    if (keys.front() != '{') {
      // Going through unsigned char keeps a byte of 0x80 or more from widening as a negative
      // number where char is signed.
      parsed.push_back(Key::Typed(static_cast<unsigned char>(keys.front())));
      keys.remove_prefix(1);
      continue;
    }
    // Each '{' in a key string needs its '}', since the name and the step past it are both cut
    // from that position. For "{Space}" the brace is at 6, so the name is the 5 characters from 1
    // on, and 7 characters are dropped.
    const std::size_t end = keys.find('}');
    const std::string_view name = keys.substr(1, end - 1);
    keys.remove_prefix(end + 1);
    // The character is whatever stands last in the name, so "{Ctrl+c}" gives 'c' with the modifier
    // set. This comes before the table of names, which lists no such combinations.
    if (name.starts_with("Ctrl+")) {
      parsed.push_back({KeyName::Character, static_cast<char32_t>(name.back()), true});
      continue;
    }
    // Left maps to KeyName::Other, so it stands here for a key that the composer is given no name
    // for.
    constexpr std::pair<std::string_view, KeyName> kNames[] = {
        {"Space", KeyName::Space},   {"Enter", KeyName::Enter}, {"Backspace", KeyName::Backspace},
        {"Escape", KeyName::Escape}, {"F6", KeyName::F6},       {"F7", KeyName::F7},
        {"Left", KeyName::Other}};
    // A name that the table lacks adds no key at all, so a case with a new {Name} needs an entry
    // above or the key silently drops out of its sequence.
    for (const auto& [known, key] : kNames)
      if (known == name) parsed.push_back({key});
  }
  return parsed;
}

// What the application sees: committed text as it is, and each key passed
// on to it as [key].
std::string Press(Composer& composer, std::string_view keys) {
  std::string application;
  for (const Key& key : ParseKeys(keys)) {
    const KeyResult result = composer.Press(key);
    // The commit is written before the key that caused it, since one key can do both: in
    // "yorosiku{Space}1" the digit commits the ateji and is then passed on, which reads "夜露死苦[1]".
    application += testing::ToUtf8(result.commit);
    if (!result.taken) {
      application += '[';
      if (key.withCtrlOrAlt) application += "Ctrl+";
      // Only characters are told apart. Named keys all print as [key], so {Escape}{F6}{F7} on an
      // empty preedit gives [key][key][key], and the expected text shows how many were passed on
      // but not which.
      if (key.name == KeyName::Character)
        application += static_cast<char>(key.character);
      else
        application += "key";
      application += ']';
    }
  }
  return application;
}

// One key sequence, pressed from an empty composer, with everything that can be observed
// afterwards. The application text gathers over the whole sequence, while the preedit and the
// state are those after the last key.
struct ComposingCase {
  const char* name;
  std::string_view keys;
  std::string_view application;  // what reached the application
  std::u16string_view preedit;   // shown at the end
  ComposerState state;
};

constexpr auto kEmpty = ComposerState::Empty;
constexpr auto kComposing = ComposerState::Composing;
constexpr auto kAteji = ComposerState::ShowingAteji;

// In "edited kana convert anew" the first Backspace only goes back from the ateji to よろしく, the
// second erases く, and "ku" types it again before Space converts. The rows with a final n check
// that Enter and Space both turn the waiting letter into ん, while the k of "kak" stays a plain
// letter.
constexpr ComposingCase kComposingCases[] = {
    {"romaji becomes kana", "yorosiku", "", u"よろしく", kComposing},
    {"Space shows the ateji", "yorosiku{Space}", "", u"夜露死苦", kAteji},
    {"Enter commits the ateji shown", "yorosiku{Space}{Enter}", "夜露死苦", u"", kEmpty},
    {"Enter commits the kana shown", "kennkajoutou{Enter}", "けんかじょうとう", u"", kEmpty},
    {"a shorter conversion", "kennkajoutou{Space}{Enter}", "喧嘩上等", u"", kEmpty},
    {"Space again keeps the ateji", "yorosiku{Space}{Space}", "", u"夜露死苦", kAteji},
    {"F6 commits hiragana", "yorosiku{F6}", "よろしく", u"", kEmpty},
    {"F7 commits katakana", "yorosiku{F7}", "ヨロシク", u"", kEmpty},
    {"F7 with a long vowel and small kana", "mi-ruxtu{F7}", "ミールッ", u"", kEmpty},
    {"F6 from the ateji", "yorosiku{Space}{F6}", "よろしく", u"", kEmpty},
    {"F7 from the ateji", "yorosiku{Space}{F7}", "ヨロシク", u"", kEmpty},
    {"Escape cancels the kana", "yorosiku{Escape}", "", u"", kEmpty},
    {"Escape cancels the ateji", "yorosiku{Space}{Escape}", "", u"", kEmpty},
    {"Backspace erases a kana", "yorosiku{Backspace}", "", u"よろし", kComposing},
    {"Backspace erases a waiting letter", "yorosik{Backspace}", "", u"よろし", kComposing},
    {"Backspace to nothing", "ka{Backspace}", "", u"", kEmpty},
    {"Backspace from the ateji back to the kana", "yorosiku{Space}{Backspace}", "", u"よろしく",
     kComposing},
    {"edited kana convert anew", "yorosiku{Space}{Backspace}{Backspace}ku{Space}", "", u"夜露死苦",
     kAteji},
    {"nn at the end", "honn{Enter}", "ほん", u"", kEmpty},
    {"n at the end is committed as ん", "hon{Enter}", "ほん", u"", kEmpty},
    {"n at the end is converted as ん", "kenkan{Space}", "", u"拳姦", kAteji},
    {"a lone consonant at commit", "kak{Enter}", "かk", u"", kEmpty},
    {"a lone consonant at F6", "kak{F6}", "かk", u"", kEmpty},
    {"punctuation alone", ",{Enter}", "、", u"", kEmpty},
    {"a digit while composing", "a1{Enter}", "あ1", u"", kEmpty},
    {"typing after the ateji commits them", "yorosiku{Space}ne", "夜露死苦", u"ね", kComposing},
    {"a digit after the ateji follows them", "yorosiku{Space}1", "夜露死苦[1]", u"", kEmpty},
    {"other keys stay with the composition", "ka{Left}", "", u"か", kComposing},
    {"Ctrl passes while composing", "ka{Ctrl+c}", "[Ctrl+c]", u"か", kComposing},
    {"Ctrl passes with nothing composed", "{Ctrl+a}", "[Ctrl+a]", u"", kEmpty},
    {"empty preedit: Space passes", "{Space}", "[key]", u"", kEmpty},
    {"empty preedit: Enter passes", "{Enter}", "[key]", u"", kEmpty},
    {"empty preedit: Backspace passes", "{Backspace}", "[key]", u"", kEmpty},
    {"empty preedit: Escape, F6, F7 pass", "{Escape}{F6}{F7}", "[key][key][key]", u"", kEmpty},
    {"empty preedit: a digit passes", "1", "[1]", u"", kEmpty},
    {"after a commit keys pass again", "a{Enter}{Enter}", "あ[key]", u"", kEmpty},
};

TEST(Composer, FollowsTheKeys) {
  for (const ComposingCase& c : kComposingCases) {
    // A new composer for each row keeps a composition left open by one, such as "yorosiku", out of
    // the next.
    Composer composer(yamikaze::Convert);
    EXPECT_EQ(Press(composer, c.keys), c.application) << c.name;
    // Both sides go through UTF-8 so that a failure prints readable kana instead of UTF-16 code
    // units.
    EXPECT_EQ(testing::ToUtf8(composer.preedit()), testing::ToUtf8(c.preedit)) << c.name;
    EXPECT_EQ(composer.state(), c.state) << c.name;
  }
}

TEST(Composer, ResetDropsTheComposition) {
  Composer composer(yamikaze::Convert);
  // The returned text is ignored: this only brings the composer to the point where it shows ateji,
  // so that the reset has both kana and a conversion to drop.
  Press(composer, "yorosiku{Space}");
  composer.Reset();
  EXPECT_EQ(composer.state(), ComposerState::Empty);
  // Exactly "あ" shows that neither the old kana nor the ateji come out with the next commit, and
  // that the composer still takes keys after a reset.
  EXPECT_EQ(Press(composer, "a{Enter}"), "あ");
}

// A conversion that fails (out of memory) leaves the kana composing, and
// the next Space tries again.
TEST(Composer, AFailedConversionKeepsTheKana) {
  bool fail = true;
  // The flag is captured by reference, so clearing it later changes what the same composer's
  // conversion does. It is declared before the composer and so outlives it.
  Composer composer([&fail](std::u16string_view kana) {
    if (fail) throw std::bad_alloc();
    return yamikaze::Convert(kana);
  });
  Press(composer, "yorosiku");
  // The exception has to travel out of Press to the caller. The checks that follow hold the
  // composer to its former state, so Press may not show ateji or give up the kana before the
  // conversion has returned.
  EXPECT_THROW(composer.Press({KeyName::Space}), std::bad_alloc);
  EXPECT_EQ(composer.state(), ComposerState::Composing);
  EXPECT_EQ(testing::ToUtf8(composer.preedit()), "よろしく");
  fail = false;
  // No kana are typed again: the result can only come from those kept through the failure,
  // converted by this Space and committed by Enter.
  EXPECT_EQ(Press(composer, "{Space}{Enter}"), "夜露死苦");
}

}  // namespace
}  // namespace yamikaze::ime
