#!/usr/bin/env bash
# The ibus input method ヤミカゼ (当て字) typing into a real text field (the
# Qt one or the GTK one of tests/e2e/fields), served by a real ibus-daemon
# that starts the engine from its component file, on a real X server:
#   yorosiku Space Enter: 夜露死苦; kennkajoutou Enter: the kana shown,
#   with Space first: 喧嘩上等; F6 hiragana, F7 katakana; Escape drops the
#   composition; Backspace edits the kana; Ctrl+A and keys with nothing
#   composed reach the field; another engine and back.
# A private D-Bus session and a temporary home for each run.
#
# Usage: ibus_engine_e2e.sh FIELD_PROGRAM COMPONENT_DIR
set -euo pipefail
program=${1:?usage: $0 FIELD_PROGRAM COMPONENT_DIR}
component_dir=${2:?usage: $0 FIELD_PROGRAM COMPONENT_DIR}
source "$(dirname "$0")/desktop.sh"
desktop_start "$0" "$@"

source "$e2e_dir/input_methods.sh"
im_session "$work"

# This build's component first; the system's give the other engine.
export IBUS_COMPONENT_PATH=$component_dir:/usr/share/ibus/component
ibus_start "$work/ibus.log" 'yamikaze xkb:us::eng' --cache=none
ibus list-engine 2>/dev/null | grep -q '^ *yamikaze - ヤミカゼ (当て字)$' ||
  fail "ibus list-engine does not list yamikaze - ヤミカゼ (当て字)"

start_field ibus "$program"

type_keys() { xdotool type --delay 50 "$1"; }

# Keys typed before the field has set up its input context reach the field
# directly: a, F6 gives あ only through the input method, a without it.
typed_through_ibus() {
  local text
  keys a F6
  poll field_has_text || fail "a, F6 changed nothing in the field"
  text=$(field_text)
  empty_field "after a, F6 (gave [$text])"
  [ "$text" = 'あ' ]
}
field_has_text() { [ -n "$(field_text)" ]; }
poll typed_through_ibus || fail "the field's keys do not go through ibus"

type_keys yorosiku
keys space Return
expect_field '夜露死苦' 'yorosiku Space Enter'
empty_field 'after 夜露死苦'

type_keys kennkajoutou
keys Return
expect_field 'けんかじょうとう' 'kennkajoutou Enter'
empty_field 'after けんかじょうとう'
type_keys kennkajoutou
keys space Return
expect_field '喧嘩上等' 'kennkajoutou Space Enter'
empty_field 'after 喧嘩上等'

type_keys yorosiku
keys F6
expect_field 'よろしく' 'F6'
type_keys mi-ru
keys F7
expect_field 'よろしくミール' 'F7'
empty_field 'after F6 and F7'

# Escape drops what was composing: only what follows reaches the field.
type_keys tesuto
keys Escape
type_keys ne
keys Return
expect_field 'ね' 'Escape, then ne Enter'
empty_field 'after Escape'

# Backspace takes back the extra u; from the ateji, Backspace goes back to
# the kana, and the second u is typed again.
type_keys yorosikuu
keys BackSpace space BackSpace BackSpace
type_keys ku
keys space Return
expect_field '夜露死苦' 'Backspace while composing and from the ateji'
empty_field 'after Backspace'

# Another engine types Latin letters; back to ヤミカゼ, kana again.
poll ibus_engine_in_force xkb:us::eng || fail "ibus did not switch to xkb:us::eng"
type_keys abc
expect_field 'abc' 'typed with xkb:us::eng'
poll ibus_engine_in_force yamikaze || fail "ibus did not switch back to yamikaze"
type_keys yorosiku
keys space Return
expect_field 'abc夜露死苦' 'back to yamikaze'

desktop_pass "ヤミカゼ through ibus into $(basename "$program")"
