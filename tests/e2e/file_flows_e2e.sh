#!/usr/bin/env bash
# The file commands' flows through the file dialogs the user gets: Qt's own
# (THEME qt) or, as most desktops with Debian's qt6-gtk-platformtheme show
# them, GTK's (THEME gtk3). On a real X server with openbox, by real keys:
#   save as a new name typed without extension: ".txt" added, no question;
#   save over it, Yes: written; save over it, No: left as it was;
#   save as cancelled: no question, no file; open: the file's text in the
#   input box; open cancelled: the input box as it was.
# Both themes must give the same files and the same questions (a message box
# with the program's title, where and only where the flow asks), and after
# every flow no window of the program but the main window may be mapped: a
# dialog's own overwrite question would show up there.
#
# Usage: file_flows_e2e.sh PROGRAM qt|gtk3
set -euo pipefail
program=${1:?usage: $0 PROGRAM qt|gtk3}
theme=${2:?usage: $0 PROGRAM qt|gtk3}
source "$(dirname "$0")/desktop.sh"
desktop_start "$0" "$@"

# A home of its own: neither dialog's remembered folders or recent files
# carry over from another run.
export HOME=$work/home
mkdir -p "$HOME"
export NO_AT_BRIDGE=1  # GTK would look for the accessibility bus
theme_variables=(QT_QPA_PLATFORMTHEME=)
[ "$theme" = gtk3 ] && theme_variables=(QT_QPA_PLATFORMTHEME=gtk3)
files=$work/files
mkdir -p "$files"

# The dialog must be the theme's: GTK names its windows' class "Yamikaze",
# Qt "yamikaze".
expect_theme_dialog() {
  local dialog=$1 class expected='"yamikaze", "yamikaze"'
  [ "$theme" = gtk3 ] && expected='"yamikaze", "Yamikaze"'
  class=$(xprop -id "$dialog" WM_CLASS | sed 's/^[^=]*= //')
  [ "$class" = "$expected" ] || fail "the dialog's window class is $class, expected $expected ($theme)"
}

# Puts a full path into the dialog's name box and takes it with Enter. Qt's
# name boxes take it typed. GTK's name box drops keys typed while its
# completion list comes and goes (in a slow sanitized build, nearly always),
# so there the path is pasted in one piece; its open dialog takes a path in
# its location box (Ctrl+L).
choose() {
  local dialog=$1 path=$2 mode=$3
  expect_theme_dialog "$dialog"
  activate "$dialog"
  if [ "$theme" = gtk3 ]; then
    if [ "$mode" = open ]; then keys ctrl+l; fi
    keys ctrl+a
    paste_into_dialog "$path"
  else
    keys ctrl+a
    xdotool type --delay 20 "$path"
  fi
  keys Return
  wait_until_gone "$dialog" "the $mode dialog"
}

# Pastes the text by Ctrl+V and waits until the dialog has fetched it. The
# clipboard's owner serves two requests and then ends: this script's look
# that the clipboard holds the text, then the dialog's paste; a key sent
# after that reaches the dialog after the pasted text.
paste_into_dialog() {
  rm -f "$work/pasted"
  {
    printf '%s' "$1" | xclip -quiet -loops 2 -selection clipboard -t UTF8_STRING -i 2>/dev/null
    : >"$work/pasted"
  } &
  pids+=($!)
  poll clipboard_is "$1" || fail "the clipboard did not take the path"
  keys ctrl+v
  poll test -e "$work/pasted" || fail "the dialog did not fetch the pasted path"
}

cancel() {
  local dialog=$1 mode=$2
  expect_theme_dialog "$dialog"
  activate "$dialog"
  keys Escape
  wait_until_gone "$dialog" "the $mode dialog"
}

# Puts the text into the input box by the clipboard and converts it.
convert() {
  activate "$main"
  put_on_clipboard "$1"
  keys ctrl+a ctrl+v Return
}

# Fails when a message box is up once the program has handled everything before.
no_message_box() {
  round_trip
  [ -z "$(xdotool search --onlyvisible --name '^ヤミカゼ$' 2>/dev/null)" ] || fail "$1: a message box showed"
}

# Every question, in order, with the title of its message box.
expected_questions=$(printf '%s\n' 'overwrite (Yes): ヤミカゼ' 'overwrite (No): ヤミカゼ')

start_program "${theme_variables[@]}"
: >"$work/questions"

# Save as a new name without extension: ".txt" is added, nothing is asked.
convert 'よろしく'
dialog=$(file_menu a '名前をつけて保存')
choose "$dialog" "$files/yoroshiku" save
expect_file "$files/yoroshiku.txt" 96e998498e808bea0d0a 'save as a new name'
no_message_box 'save as a new name'
expect_only_main_window 'after save as a new name'

# Save over it: one question, Yes writes.
convert 'ミルキー'
dialog=$(file_menu a '名前をつけて保存')
choose "$dialog" "$files/yoroshiku.txt" save
answer_message_box Return 'overwrite (Yes)'
expect_file "$files/yoroshiku.txt" 96a3984b8b5388d00d0a 'save over it, Yes'
expect_only_main_window 'after Yes to overwriting'

# Save over it: one question, No leaves the file.
convert 'ケンカ'
dialog=$(file_menu a '名前をつけて保存')
choose "$dialog" "$files/yoroshiku.txt" save
answer_message_box Escape 'overwrite (No)'
expect_only_main_window 'after No to overwriting'
expect_file "$files/yoroshiku.txt" 96a3984b8b5388d00d0a 'save over it, No'

# Save as cancelled: nothing asked, nothing written.
dialog=$(file_menu a '名前をつけて保存')
cancel "$dialog" save
expect_only_main_window 'after cancelling save as'
no_message_box 'save as cancelled'
[ "$(ls "$files")" = yoroshiku.txt ] || fail "files after cancelling save as: $(ls "$files")"

# Open: the file's text in the emptied input box.
activate "$main"
keys ctrl+a Delete
dialog=$(file_menu o '開く')
choose "$dialog" "$files/yoroshiku.txt" open
expect_only_main_window 'after open'
expect_input_box '魅婁鬼威' 'the input box after open'

# Open cancelled: the input box keeps its text.
convert 'ヨロシク'
dialog=$(file_menu o '開く')
cancel "$dialog" open
expect_only_main_window 'after cancelling open'
no_message_box 'open cancelled'
expect_input_box 'ヨロシク' 'the input box after open was cancelled'

[ "$(cat "$work/questions")" = "$expected_questions" ] ||
  fail "the questions were [$(cat "$work/questions")], expected [$expected_questions]"
[ "$(hex <"$files/yoroshiku.txt")" = 96a3984b8b5388d00d0a ] || fail "the file changed at the end"

end_program
desktop_pass "the file flows through the $theme dialogs"
