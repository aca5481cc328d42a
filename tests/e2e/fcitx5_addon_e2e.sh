#!/usr/bin/env bash
# The fcitx5 add-on in a real fcitx5 with anthy, typing by real keys into a
# text field of another program (Qt or GTK), which prints what it holds:
#   off: yorosiku Enter commits よろしく as typed;
#   Control+Alt+Shift+Y, pressed while よろしく is composing, turns 当て字 on:
#     the preedit shows 夜露死苦 at once, the field takes 夜露死苦; then
#     けんかじょうとう gives 喧嘩上等;
#   a line of kanji, kana and Latin letters, committed at once, comes
#     converted as a whole; while anthy converts it, each of its segments
#     shows its own conversion in its own format;
#   fcitx5 -r (a new fcitx5 replacing the running one) keeps it on;
#   the settings, as fcitx5's configuration tool reads and writes them, show
#     the hotkey and take a new one, which turns it off where the old one
#     no longer does;
#   the status area's 当て字, clicked in a desktop panel, turns it on: the
#     panel shows the entry's icon in both states;
#   a state that cannot be written still switches, and the log says so.
# A private D-Bus session and a temporary home for each run.
#
# Usage: fcitx5_addon_e2e.sh ADDON_DIR FIELD_PROGRAM
#   ADDON_DIR: the add-on laid out as installed (lib/yamikaze.so, share/...)
set -euo pipefail
staged=${1:?usage: $0 ADDON_DIR FIELD_PROGRAM}
field_program=${2:?usage: $0 ADDON_DIR FIELD_PROGRAM}
source "$(dirname "$0")/desktop.sh"
desktop_start "$0" "$@"

source "$e2e_dir/input_methods.sh"
im_session "$work"
# fcitx5 finds the add-on's module, description and icons beside its own.
export FCITX_ADDON_DIRS=$staged/lib:/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/fcitx5
export XDG_DATA_DIRS=$staged/share:/usr/share
readonly state_file=$XDG_CONFIG_HOME/fcitx5/conf/yamikaze.conf
readonly action=/Fcitx/yamikaze-ateji

fcitx5_use_anthy

bus_recorded() {
  dbus-send --session --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1 || true
  grep -q 'member=GetId' "$work/bus.log"
}

# Starts fcitx5 (with -r, replacing the one that runs) with anthy and the
# add-on. Its first argument names its log.
start_fcitx5() {
  local log=$work/fcitx5-$1.log
  shift
  fcitx5_start "$log" keyboard,anthy,xim,dbus,dbusfrontend,kimpanel,yamikaze anthy,yamikaze "$@"
}

# Lines the bus recorded since a mark (the number of lines at that time).
bus_mark() { wc -l <"$work/bus.log"; }
bus_since() { tail -n +"$(($1 + 1))" "$work/bus.log"; }

# The compositions fcitx5 has shown the field since the mark, one a line,
# with each piece's format or without.
compositions_since() { bus_since "$1" | im_compositions; }
formatted_compositions_since() { bus_since "$1" | im_compositions formatted; }
composition_shown_since() { compositions_since "$1" | grep -qxF "$2"; }
formatted_composition_shown_since() { formatted_compositions_since "$1" | grep -qxF "$2"; }

# True when the field has set up its input context and given it the focus
# since the mark: keys typed after that go through fcitx5.
input_context_focused_since() { bus_since "$1" | im_context_focused; }

# The panel's entry for the add-on as fcitx5 last showed it since the mark
# (key:label:icon:...).
panel_entry_since() {
  bus_since "$1" | grep -o "string \"$action:[^\"]*\"" | tail -n 1 | sed 's/^string "//; s/"$//'
}
panel_shows_since() { [[ $(panel_entry_since "$1") == "$action:当て字:$2:"* ]]; }
expect_panel() {
  poll panel_shows_since "$1" "$2" || fail "$3: the panel shows [$(panel_entry_since "$1")], not the icon $2"
}

state_is() { grep -qx "Enabled=$1" "$state_file" 2>/dev/null; }
expect_state() { poll state_is "$1" || fail "$2: the add-on's state is not Enabled=$1"; }

# Types a reading through anthy, waits until fcitx5 shows its composition
# (as given), and commits it as it stands by Enter.
type_and_commit() {
  local romaji=$1 composition=$2 mark
  mark=$(bus_mark)
  xdotool type --delay 50 "$romaji"
  poll composition_shown_since "$mark" "$composition" ||
    fail "fcitx5 did not show [$composition] for $romaji (shown: $(compositions_since "$mark" | tail -n 1))"
  keys Return
}

# Types a line through anthy, converts it whole (Henkan, which takes the
# Latin letters of the preedit too), waits until fcitx5 shows anthy's
# segments (as given, each with its format) and commits anthy's first choice.
type_convert_and_commit() {
  local romaji=$1 composition=$2 converted=$3 mark
  mark=$(bus_mark)
  xdotool type --delay 50 "$romaji"
  poll composition_shown_since "$mark" "$composition" ||
    fail "fcitx5 did not show [$composition] for $romaji (shown: $(compositions_since "$mark" | tail -n 1))"
  mark=$(bus_mark)
  keys Henkan_Mode
  poll formatted_composition_shown_since "$mark" "$converted" ||
    fail "anthy's conversion did not show [$converted] (shown: $(formatted_compositions_since "$mark" | tail -n 1))"
  keys Return
}

process_ended() { ! kill -0 "$1" 2>/dev/null; }

# The panel first, so that fcitx5 shows it the status area from the start.
mkfifo "$work/panel-in"
"$e2e_dir/kimpanel_stub.py" <"$work/panel-in" >"$work/panel.log" 2>&1 &
pids+=($!)
exec 7>"$work/panel-in"
poll grep -q '^ready$' "$work/panel.log" || fail "the panel did not take its bus name"

dbus-monitor --session >"$work/bus.log" 2>"$work/dbus-monitor.log" &
pids+=($!)
poll bus_recorded || fail "dbus-monitor recorded nothing"

start_fcitx5 first
mark=$(bus_mark)
start_field fcitx "$field_program"
poll input_context_focused_since "$mark" || fail "the field did not set up its input context with fcitx5"
expect_panel "$mark" fcitx-yamikaze-inactive 'at the start'

# Off: the commit as anthy makes it.
type_and_commit yorosiku 'よろしく'
expect_field 'よろしく' 'off'
empty_field

# The hotkey, pressed while composing, turns it on: the preedit shows at
# once what will be committed.
mark=$(bus_mark)
xdotool type --delay 50 yorosiku
poll composition_shown_since "$mark" 'よろしく' || fail "fcitx5 did not show よろしく while off"
mark=$(bus_mark)
keys ctrl+alt+shift+y
expect_state True 'after the hotkey'
expect_panel "$mark" fcitx-yamikaze-active 'after the hotkey'
poll composition_shown_since "$mark" '夜露死苦' ||
  fail "the preedit did not show 夜露死苦 once the hotkey turned the add-on on"
keys Return
expect_field '夜露死苦' 'on'
empty_field
type_and_commit kennkajoutou '喧嘩上等'
expect_field '喧嘩上等' 'on, a conversion shorter than its kana'
empty_field

# A whole line in one commit: anthy's kanji for 日本, its kana for the
# rest, the Latin letters and the ASCII ! as typed, its 、 for the comma.
# While converting, each of anthy's segments shows its own conversion in
# its own format (日本の highlighted as the segment being converted).
type_convert_and_commit 'nihonnnoyorosiku,OK!' '弐奔悩夜露死苦、OK!' '16:日本悩|0:夜露死苦|0:、|0:OK!'
expect_field '日本悩夜露死苦、OK!' 'a line of kanji, kana and Latin letters'
empty_field

# A new fcitx5 replaces the running one and finds the add-on on; the field's
# input context comes back to it.
previous=$fcitx5_pid
mark=$(bus_mark)
start_fcitx5 second -r
poll process_ended "$previous" || fail "fcitx5 -r did not end the fcitx5 that ran"
activate "$field"
poll input_context_focused_since "$mark" || fail "the field did not come back to the new fcitx5"
expect_panel "$mark" fcitx-yamikaze-active 'after fcitx5 -r'
type_and_commit yorosiku '夜露死苦'
expect_field '夜露死苦' 'after fcitx5 -r'
empty_field

# The configuration tool's way (fcitx5's controller on the bus) shows the
# hotkey among the add-on's settings, and not the state; a new key set
# there takes over from the old one.
addon_config() {
  gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
    --method org.fcitx.Fcitx.Controller1."$1" fcitx://config/addon/yamikaze "${@:2}"
}
# GetConfig gives the values, then the description the tool shows.
settings=$(addon_config GetConfig) || fail "fcitx5 gave no settings of the add-on"
shown=${settings#*"[('AtejiConfig', "}
[ "$shown" != "$settings" ] || fail "the add-on's settings come without their description: $settings"
[[ $shown == "[('Hotkey', 'List|Key', '当て字の切り替え', <{'0': <'Control+Alt+Shift+Y'>}>,"* ]] ||
  fail "the settings do not show the hotkey 当て字の切り替え, Control+Alt+Shift+Y: $shown"
[[ $shown != *"'Enabled'"* ]] || fail "the settings show the add-on's state: $shown"
addon_config SetConfig "<{'Hotkey': <{'0': <'Control+Alt+Shift+K'>}>}>" >/dev/null ||
  fail "fcitx5 did not take the add-on's new hotkey"
hotkey_is() { addon_config GetConfig | grep -qF "'Hotkey': <{'0': <'$1'>}>"; }
poll hotkey_is Control+Alt+Shift+K || fail "the add-on's settings do not show the new hotkey"
grep -qx '0=Control+Alt+Shift+K' "$state_file" || fail "the new hotkey was not kept: $(cat "$state_file")"
keys ctrl+alt+shift+y
type_and_commit yorosiku '夜露死苦'
expect_field '夜露死苦' 'after the old hotkey, no longer the switch'
empty_field
keys ctrl+alt+shift+k
expect_state False 'after the new hotkey'
type_and_commit yorosiku 'よろしく'
expect_field 'よろしく' 'after the new hotkey turned it off'
empty_field

# The panel's 当て字 turns it on.
mark=$(bus_mark)
echo "$action" >&7
expect_state True 'after the panel'
expect_panel "$mark" fcitx-yamikaze-active 'after the panel'
type_and_commit yorosiku '夜露死苦'
expect_field '夜露死苦' 'after the panel turned it on'
empty_field

# A state that cannot be kept (a file where fcitx5's folder of add-on
# settings belongs, which holds for root too) still switches; fcitx5's log
# says why it will not outlast a restart.
mv "$XDG_CONFIG_HOME/fcitx5/conf" "$work/conf-kept"
: >"$XDG_CONFIG_HOME/fcitx5/conf"
keys ctrl+alt+shift+k
poll grep -q 'yamikaze: could not write conf/yamikaze.conf' "$work/fcitx5-second.log" ||
  fail "fcitx5's log does not say that the state could not be kept"
type_and_commit yorosiku 'よろしく'
expect_field 'よろしく' 'after the hotkey, with the state not kept'

desktop_pass "the add-on in fcitx5 with anthy, typing into $(basename "$field_program")"
