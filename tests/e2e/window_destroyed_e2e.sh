#!/usr/bin/env bash
# The main window destroyed by another client (XDestroyWindow, as
# `xdotool windowclose` does: it ends no program) ends the program as closing
# the window does, in a real X server:
#   idle: the window destroyed, the program ends with status 0;
#   during the open of a file of 1.5 million lines, its progress dialog up:
#     the window destroyed, the program ends with status 0.
#
# Usage: window_destroyed_e2e.sh PROGRAM
# Starts its own X server, with no window manager (desktop.sh).
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
source "$(dirname "$0")/desktop.sh"
desktop_wm=none

desktop_prepare() {
  LC_ALL=C awk 'BEGIN { for (i = 0; i < 1500000; i++) printf "%s", "よろしく ABC\r\n" }' >"$1/large.txt"
}
desktop_start "$0" "$@"

# Destroys the main window from outside and waits for the program to end.
destroy_main_window() {
  local what=$1
  xdotool windowclose "$main" || fail "$what: xdotool could not destroy the main window"
  poll program_ended || fail "$what: the program runs on with its main window destroyed"
  wait "$program_pid" || fail "$what: the program ended with status $?"
}

start_program
destroy_main_window 'idle'

start_program
dialog=$(file_menu_unmanaged o '開く')
choose_in_dialog "$dialog" '開く' "$work/large.txt"
wait_for_window '^ヤミカゼ$' 'the progress dialog of the open' >/dev/null
destroy_main_window 'during a long open'

desktop_pass "the program ended with its main window destroyed, idle and during a long open"
