/*
 * Turns an ibus key value and modifier mask into the composer's key: a few keys by name, the rest
 * by their Unicode character.
 */
#include "ibus_key.h"

namespace yamikaze::ibus {

ime::Key KeyOfIbus(guint keyval, guint modifiers) {
  ime::Key key;
  key.withCtrlOrAlt = (modifiers & (IBUS_CONTROL_MASK | IBUS_MOD1_MASK)) != 0;
  switch (keyval) {
    case IBUS_KEY_space:
    case IBUS_KEY_KP_Space:
      key.name = ime::KeyName::Space;
      break;
    case IBUS_KEY_Return:
    case IBUS_KEY_KP_Enter:
      key.name = ime::KeyName::Enter;
      break;
    case IBUS_KEY_BackSpace:
      key.name = ime::KeyName::Backspace;
      break;
    case IBUS_KEY_Escape:
      key.name = ime::KeyName::Escape;
      break;
    case IBUS_KEY_F6:
      key.name = ime::KeyName::F6;
      break;
    case IBUS_KEY_F7:
      key.name = ime::KeyName::F7;
      break;
    default:
      key.character = ibus_keyval_to_unicode(keyval);
      // Control characters, and the 0 that ibus_keyval_to_unicode gives for keys without a
      // character, leave the name at its default.
      if (key.character >= 0x20 && key.character != 0x7F) key.name = ime::KeyName::Character;
      break;
  }
  return key;
}

}  // namespace yamikaze::ibus
