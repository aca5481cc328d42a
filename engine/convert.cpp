// The engine's public entry points.
#include "yamikaze/engine.h"

namespace yamikaze {

std::u16string Convert(std::u16string_view text) { return reference::Convert(text); }
std::u16string Zenkanaka(std::u16string_view source) { return reference::Zenkanaka(source); }
std::u16string betsukana(std::u16string_view source) { return reference::betsukana(source); }
std::u16string KanaToKan(std::u16string_view source) { return reference::KanaToKan(source); }
std::u16string Juui(std::u16string_view source) { return reference::Juui(source); }

}  // namespace yamikaze
