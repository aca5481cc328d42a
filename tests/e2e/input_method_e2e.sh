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

# The engine runs the first python3 on PATH and needs Debian's, with gi.
export PATH=/usr/bin:$PATH
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")

start_ibus() {
  gsettings set org.freedesktop.ibus.general preload-engines "['anthy']"
  gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0  # hiragana
  ibus-daemon --xim --replace --panel=disable >"$work/ibus.log" 2>&1 &
  pids+=($!)
  # `ibus engine anthy` fails while the daemon starts, and exits 1 even when
  # it has worked: ask which engine is in force.
  for ((i = 0; i < tries; i++)); do
    ibus engine anthy >/dev/null 2>&1 || true
    [ "$(ibus engine 2>/dev/null)" = anthy ] && return
    sleep "$pause"
  done
  fail "ibus did not take the anthy engine"
}

start_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
PROFILE
  printf '[Behavior]\nActiveByDefault=True\n' >"$XDG_CONFIG_HOME/fcitx5/config"
  fcitx5 --disable=all --enable=keyboard,anthy,xim,dbus,dbusfrontend \
    >"$work/fcitx5.log" 2>&1 &
  pids+=($!)
  for ((i = 0; i < tries; i++)); do
    grep -q 'Loaded addon anthy' "$work/fcitx5.log" &&
      dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true' && return
    sleep "$pause"
  done
  cat "$work/fcitx5.log" >&2
  fail "fcitx5 did not start with anthy"
}

case $method in
  ibus) start_ibus; module=ibus ;;
  fcitx5) start_fcitx5; module=fcitx ;;
  *) fail "unknown input method $method" ;;
esac

start_program QT_IM_MODULE="$module"

# Places in the window, in pixels from its top-left corner (the client area
# is the window less the menu bar above it).
read -r _ _ window_height < <(xdotool getwindowgeometry --shell "$main" | awk -F= '/HEIGHT/ {print 0, 0, $2}')
menu=$((window_height - 3525 / 15))
click_at() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.3; }
click_convert() { click_at $((3120 / 15 + 30)) $((menu + 2760 / 15 + 20)); }
click_clear() { click_at $((4560 / 15 + 30)) $((menu + 2760 / 15 + 20)); }
click_input_box() { click_at $((240 / 15 + 300)) $((menu + 720 / 15 + 20)); }
primary_text() { timeout 2 xclip -o -selection primary 2>/dev/null || true; }

# Selecting in the output box puts its text on the primary selection; an
# empty box selects nothing and leaves the marker put there first. Sets
# output_text (not run in a subshell: the marker's owner is a job of ours).
read_output_box() {
  local marker='(nothing selected)'
  printf '%s' "$marker" | xclip -quiet -selection primary -i 2>/dev/null &
  pids+=($!)
  for ((i = 0; i < tries; i++)); do
    [ "$(primary_text)" = "$marker" ] && break
    sleep "$pause"
  done
  click_at $((240 / 15 + 300)) $((menu + 1920 / 15 + 20))
  keys ctrl+Home shift+ctrl+End
  output_text=$(primary_text)
  [ "$output_text" != "$marker" ] || output_text=''
}
expect_output_box() {
  local expected=$1 what=$2
  for ((attempt = 0; attempt < 10; attempt++)); do
    read_output_box
    if [ "$output_text" = "$expected" ]; then
      click_input_box
      return
    fi
    sleep "$pause"
  done
  fail "$what: the output box holds [$output_text], expected [$expected]"
}
empty_input_box() { click_input_box; keys ctrl+a Delete; }

# Composition; the first Enter commits only, the next converts.
click_input_box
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
activate "$main"
put_on_clipboard '(nothing copied)'
keys ctrl+a ctrl+c
kanji=$(clipboard_text)
printf '%s' "$kanji" | grep -qP '^[\x{4E00}-\x{9FFF}]+$' || fail "Space gave [$kanji], not kanji"
empty_input_box
xdotool type --delay 50 kana
keys F8 Return
expect_input_box 'ｶﾅ' 'after F8'

# 変換！ while composing commits, then converts.
empty_input_box
xdotool type --delay 50 miruki-
sleep 0.3
click_convert
expect_input_box 'みるきー' 'after 変換！ while composing'
expect_output_box '魅婁鬼威' 'after 変換！ while composing'

# 消去 while composing empties the box, and nothing comes back later.
xdotool type --delay 50 tesuto
sleep 0.3
click_clear
expect_input_box '' 'after 消去 while composing'
click_input_box
keys Return
expect_output_box '' 'after 消去 and Enter'

end_program
desktop_pass "typed through $method with anthy"
