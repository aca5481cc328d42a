#!/usr/bin/env bash
# Save as and open in the real program, in a real X server, driven by real key
# events (xdotool) and the real clipboard (xclip):
#   よろしく on the clipboard, Ctrl+V into the input box, Enter converts;
#   Alt+F, A saves under a name typed without extension (".txt" is added):
#     the file holds 夜露死苦 in code page 932 and CR LF;
#   saving 夜露死苦😀 again to that name: Enter answers Yes to the overwrite
#     question and Yes to saving in UTF-8; Escape answers No the third time;
#   Alt+F, O opens the file: select all and copy give its text back.
#   Alt+F, X ends the program.
#
# Usage: file_commands_e2e.sh PROGRAM
# Starts its own X server, with no window manager (desktop.sh).
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
source "$(dirname "$0")/desktop.sh"
desktop_wm=none
desktop_start "$0" "$@"

# True when the input box, copied, gives these bytes (in hex).
input_box_copies_as() {
  copy_input_box
  [ "$copied_hex" = "$1" ]
}

"$program" &
program_pid=$!
pids+=("$program_pid")
main=$(wait_for_main_window)
focus "$main"

# Paste, convert, save under a name without extension.
put_on_clipboard 'よろしく'
keys ctrl+v Return
dialog=$(file_menu_unmanaged a '名前をつけて保存')
choose_in_dialog "$dialog" '名前をつけて保存' "$work/yoroshiku"
saved="$work/yoroshiku.txt"
expect_file "$saved" 96e998498e808bea0d0a "the first save (夜露死苦 in code page 932, CR LF)"

# Save 夜露死苦😀 over it: Yes to overwriting, Yes to UTF-8.
focus "$main"
keys ctrl+a
put_on_clipboard 'よろしく😀'
keys ctrl+v Return
dialog=$(file_menu_unmanaged a '名前をつけて保存')
choose_in_dialog "$dialog" '名前をつけて保存' "$saved"
answer_message_box Return 'the overwrite question'
answer_message_box Return 'the question about saving in UTF-8'
utf8_saved=e5a49ce99cb2e6adbbe88ba6f09f98800d0a
expect_file "$saved" "$utf8_saved" "the second save (夜露死苦😀 in UTF-8, CR LF)"

# A third save, answered No by Escape, leaves the file as it was.
dialog=$(file_menu_unmanaged a '名前をつけて保存')
choose_in_dialog "$dialog" '名前をつけて保存' "$saved"
answer_message_box Escape 'the overwrite question answered No'
expect_only_main_window 'after No to overwriting'
expect_file "$saved" "$utf8_saved" "the file after No to overwriting"

# Open the file into the emptied input box and read it back by the clipboard.
focus "$main"
keys ctrl+a Delete
dialog=$(file_menu_unmanaged o '開く')
choose_in_dialog "$dialog" '開く' "$saved"
# The box holds the line and CR LF; copy puts line breaks on the clipboard as
# this platform's plain text holds them, as LF.
expected=$(printf '夜露死苦😀\n' | hex)
poll input_box_copies_as "$expected" || fail "the input box after open holds [$copied_hex], expected [$expected]"

# End the program by its menu.
end_program

desktop_pass "saved and opened through the real program"
