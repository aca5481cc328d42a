#!/usr/bin/env bash
# Nothing of a closed file dialog stays on screen or takes a key. On a real X
# server with openbox, a full path is typed at full speed into the name box of
# each dialog and taken with Enter; then keys typed into the input box must
# all arrive, and the program must map no window besides its main window.
# (The name box's completion list once stayed mapped after the dialog had
# gone, holding the keyboard and eating the next key.)
#   open:    a.txt holds abc; after it is opened, zz typed → z,z and abc
#   save as: a new name, the file written; after it, yy typed → y,y arrive
#
# Usage: dialog_leftover_e2e.sh PROGRAM
set -euo pipefail
program=${1:?usage: $0 PROGRAM}
source "$(dirname "$0")/desktop.sh"
desktop_start "$0" "$@"

# The box's text without the typed letter, and how often the letter is in it.
expect_typed_into_box() {
  local letter=$1 rest=$2 what=$3
  expect_input_box_count "$letter" 2 "$what"
  [ "${copied//$letter/}" = "$rest" ] || fail "$what: the input box holds [$copied]"
}

# Waits until the input box holds the letter that often (select all, copy).
expect_input_box_count() {
  local letter=$1 count=$2 what=$3
  poll input_box_has "$letter" "$count" || fail "$what: the input box holds [$copied], expected $count × $1: a key was lost"
}

input_box_has() {
  copy_input_box
  local only=${copied//[!$1]/}
  [ "${#only}" -eq "$2" ]
}

printf 'abc' >"$work/a.txt"
start_program

# Open: the full path at full speed, Enter; then zz into the input box.
dialog=$(file_menu o '開く')
activate "$dialog"
type_fast "$work/a.txt"
xdotool key Return
wait_until_gone "$dialog" 'the open dialog'
expect_only_main_window 'after the open dialog closed'
activate "$main"
type_fast zz
expect_typed_into_box z 'abc' 'keys typed after open'
expect_only_main_window 'after typing into the input box'

# Save as: a new full path at full speed, Enter; then yy into the input box.
dialog=$(file_menu a '名前をつけて保存')
activate "$dialog"
xdotool key ctrl+a
type_fast "$work/b.txt"
xdotool key Return
wait_until_gone "$dialog" 'the save dialog'
expect_file "$work/b.txt" 0d0a 'the saved output box (empty, CR LF)'
expect_only_main_window 'after the save dialog closed'
activate "$main"
keys ctrl+a Delete
type_fast yy
expect_typed_into_box y '' 'keys typed after save as'
expect_only_main_window 'after typing into the input box'

end_program
desktop_pass "no leftover of the open or save dialog; every key arrived"
