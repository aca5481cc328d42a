// The romaji an input method reads: each spelling with the kana it stands for.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace yamikaze::ime {

struct RomajiRule {
  std::string_view romaji;  // lower-case ASCII
  std::u16string_view kana;
};

// The kana of this exact spelling, if it is one.
std::optional<std::u16string_view> KanaOfRomaji(std::string_view romaji);

// True when a longer spelling begins with these letters, so that more keys
// may still make kana of them.
bool BeginsRomaji(std::string_view letters);

// Every rule, for the tests.
std::span<const RomajiRule> RomajiRules();

}  // namespace yamikaze::ime
