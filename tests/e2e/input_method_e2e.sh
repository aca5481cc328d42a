#!/usr/bin/env bash
# Japanese typed through a real input method (ibus with anthy, or fcitx5 with
# anthy) into the real program, on a real X server with openbox, by real keys:
#   yorosiku: よろしく composes; the first Enter only commits it, the next
#     converts (夜露死苦 in the output box);
#   nihon, Space: kanji; F8: half-width katakana (ｶﾅ);
#   miruki-, then 変換！ clicked while composing: committed, then converted;
#   tesuto, then 消去 clicked while composing: the input box is empty.
# A private D-Bus session and a temporary home for each run: the input
# method's learning never reaches a later run.
#
# Usage: input_method_e2e.sh PROGRAM ibus|fcitx5
set -euo pipefail
program=${1:?usage: $0 PROGRAM ibus|fcitx5}
method=${2:?usage: $0 PROGRAM ibus|fcitx5}
source "$(dirname "$0")/desktop.sh"
desktop_start "$0" "$@"

source "$e2e_dir/input_methods.sh"
im_session "$work"

start_ibus() {
  gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0  # hiragana
  ibus_start "$work/ibus.log" anthy
  watch_bus ibus_uses_anthy --address "$(ibus address)"
}

ibus_uses_anthy() { ibus_engine_in_force anthy; }

start_fcitx5() {
  fcitx5_use_anthy
  fcitx5_start "$work/fcitx5.log" keyboard,anthy,xim,dbus,dbusfrontend anthy
  watch_bus fcitx5_owner_pid --session
}

# Records the input method's bus from here on (dbus-monitor), to see what
# the input method tells the program and the program the input method.
# Started when a call on that bus (the given command) shows in the record.
watch_bus() {
  local probe=$1
  shift
  dbus-monitor "$@" >"$work/bus.log" 2>"$work/dbus-monitor.log" &
  pids+=($!)
  poll bus_recorded "$probe" || fail "dbus-monitor recorded nothing"
}

bus_recorded() {
  "$1" >/dev/null 2>&1 || true
  [ -s "$work/bus.log" ]
}

input_context_focused() { im_context_focused <"$work/bus.log"; }
compositions() { im_compositions <"$work/bus.log"; }

composition_is() { [ "$(compositions | tail -n 1)" = "$1" ]; }

# Waits until the input method has shown the program this composition: every
# key typed for it has gone through the input method, so that a click after
# it finds the whole text composing.
expect_composition() {
  poll composition_is "$1" || fail "the input method did not show [$1] (last shown: [$(compositions | tail -n 1)])"
}

case $method in
  ibus) start_ibus; module=ibus ;;
  fcitx5) start_fcitx5; module=fcitx ;;
  *) fail "unknown input method $method" ;;
esac

start_program QT_IM_MODULE="$module"

# Places in the window, in pixels from its top-left corner (the client area
# is the window less the menu bar above it). A click and the keys after it
# reach the program in order: no pause between them.
read -r _ _ window_height < <(xdotool getwindowgeometry --shell "$main" | awk -F= '/HEIGHT/ {print 0, 0, $2}')
menu=$((window_height - 3525 / 15))
click_at() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
click_convert() { click_at $((3120 / 15 + 30)) $((menu + 2760 / 15 + 20)); }
click_clear() { click_at $((4560 / 15 + 30)) $((menu + 2760 / 15 + 20)); }
click_input_box() { click_at $((240 / 15 + 300)) $((menu + 720 / 15 + 20)); }
click_output_box() { click_at $((240 / 15 + 300)) $((menu + 1920 / 15 + 20)); }
primary_text() { timeout "$ceiling" xclip -o -selection primary 2>/dev/null; }
primary_is() { [ "$(primary_text)" = "$1" ]; }

# Selecting in the output box puts its text on the primary selection; an
# empty box selects nothing and leaves the marker put there first. A round
# trip first: keys typed before come back from the input method late, and
# would reach the output box once the click has moved the focus there. Once
# a second round trip shows that the program has handled the selecting keys,
# the primary selection is read. Sets output_text (not run in a subshell: the
# marker's owner is a job of ours).
read_output_box() {
  local marker='(nothing selected)'
  round_trip
  printf '%s' "$marker" | xclip -quiet -selection primary -i 2>/dev/null &
  pids+=($!)
  poll primary_is "$marker" || fail "the primary selection did not take the marker"
  click_output_box
  keys ctrl+Home shift+ctrl+End
  round_trip
  output_text=$(primary_text) || fail "the primary selection could not be read"
  [ "$output_text" != "$marker" ] || output_text=''
}

# The output box's text, read anew until it is the expected text.
expect_output_box() {
  local expected=$1 what=$2
  poll output_box_is "$expected" || fail "$what: the output box holds [$output_text], expected [$expected]"
  click_input_box
}

output_box_is() {
  read_output_box
  [ "$output_text" = "$1" ]
}

empty_input_box() { click_input_box; keys ctrl+a Delete; }

input_box_is_kanji() {
  copy_input_box
  printf '%s' "$copied" | grep -qP '^[\x{4E00}-\x{9FFF}]+$'
}

# Composition; the first Enter commits only, the next converts.
click_input_box
poll input_context_focused || fail "the program did not set up its input context with $method"
xdotool type --delay 50 yorosiku
keys Return
expect_input_box 'よろしく' 'after the first Enter'
expect_output_box '' 'after the first Enter'
keys Return
expect_output_box '夜露死苦' 'after the second Enter'

# Space turns the reading into kanji; F8 into half-width katakana.
empty_input_box
xdotool type --delay 50 nihon
keys space Return
poll input_box_is_kanji || fail "Space gave [$copied], not kanji"
empty_input_box
xdotool type --delay 50 kana
keys F8 Return
expect_input_box 'ｶﾅ' 'after F8'

# 変換！ while composing commits, then converts.
empty_input_box
xdotool type --delay 50 miruki-
expect_composition 'みるきー'
click_convert
expect_input_box 'みるきー' 'after 変換！ while composing'
expect_output_box '魅婁鬼威' 'after 変換！ while composing'

# 消去 while composing empties the box, and nothing comes back later: Enter
# goes through the input method after whatever it still had to hand over.
xdotool type --delay 50 tesuto
expect_composition 'てすと'
click_clear
expect_input_box '' 'after 消去 while composing'
click_input_box
keys Return
expect_output_box '' 'after 消去 and Enter'

end_program
desktop_pass "typed through $method with anthy"
