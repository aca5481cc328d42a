#!/usr/bin/env bash
# Every question and message after the long work of a large open or save, in
# the real program on a real X server: it shows with no progress dialog over
# it (the progress dialog bears the window role "progress", the message boxes
# none) and takes the key pressed on it.
#   opens a file of 1.5 million lines in code page 932 and one bad byte:
#     the message about the replaced byte, Return;
#   Enter converts it; Alt+F, A saves the result, which has U+FFFD:
#     the question about UTF-8, Escape (No): nothing is written;
#     again, Return (Yes): the file holds every line converted, in UTF-8;
#     again over that file: Return to overwriting, Return to UTF-8;
#     again into a folder that is a file: Return, then the write error, Return;
#   opens a large file with a NUL byte: the message that it is no text, Return;
#   opens a large file that reads as Shift_JIS and as UTF-8: the message
#     about the guess, Return.
#   Alt+F, X ends the program. Started again with a large file that cannot
#   be opened (tests/e2e/unopenable_file.cpp, YAMIKAZE_UNOPENABLE_PRELOAD):
#     the read error, Return.
#
# Usage: long_work_messages_e2e.sh PROGRAM
# Starts its own X server, with no window manager (desktop.sh).
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
[ -f "${YAMIKAZE_UNOPENABLE_PRELOAD:-}" ] || { echo "FAIL: YAMIKAZE_UNOPENABLE_PRELOAD names no library" >&2; exit 1; }
source "$(dirname "$0")/desktop.sh"
desktop_wm=none

readonly lines=1500000

# The text, $lines times (yes | head would fail the script under pipefail).
repeat() { LC_ALL=C awk -v text="$1" -v n="${2:-$lines}" 'BEGIN { for (i = 0; i < n; i++) printf "%s", text }'; }

# よろしく ABC in code page 932, and 夜露死苦 ABC in UTF-8.
readonly yoroshiku=$'\x82\xe6\x82\xeb\x82\xb5\x82\xad ABC\r\n'
readonly converted=$'夜露死苦 ABC\r\n'

desktop_prepare() {
  local work=$1
  { repeat "$yoroshiku"; printf '\x85\x40\r\n'; } >"$work/replaced.txt"
  { repeat "$yoroshiku"; printf '\0'; } >"$work/not_text.txt"
  repeat $'\xc8\xba\r\n' >"$work/guessed.txt"  # ﾈｺ, or Ⱥ in UTF-8
  # The bad byte's line reads as U+FFFD @, which the conversion keeps.
  { repeat "$converted"; printf '\xef\xbf\xbd@\r\n\r\n'; } >"$work/expected.txt"
}
desktop_start "$0" "$@"

window_role() { xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }

# Prints the id of a mapped message box of the program: a window besides the
# main window that is no progress dialog.
message_box_shown() {
  local id
  for id in $(visible_windows); do
    [ "$id" != "$main" ] && [ "$(window_role "$id")" != progress ] && echo "$id" && return 0
  done
  return 1
}

progress_shown() {
  local id
  for id in $(visible_windows); do
    [ "$(window_role "$id")" = progress ] && return 0
  done
  return 1
}

# Waits for the next message box, checks that no progress dialog stands over
# it, and answers it by the key: the box must take it and close.
answer_alone() {
  local key=$1 what=$2 box
  box=$(poll message_box_shown) || fail "$what did not appear"
  ! progress_shown || fail "$what: a progress dialog stands over it"
  focus "$box"
  keys "$key"
  poll window_gone "$box" || fail "$what did not take $key"
}

# Opens the file and answers the message that follows it by Return.
open_and_answer() {
  local file=$1 what=$2 dialog
  dialog=$(file_menu_unmanaged o '開く')
  choose_in_dialog "$dialog" '開く' "$work/$file"
  answer_alone Return "$what"
  expect_only_main_window "after $what"
}

# Saves the output box under the name; the questions and messages follow.
save_as() {
  local dialog
  dialog=$(file_menu_unmanaged a '名前をつけて保存')
  choose_in_dialog "$dialog" '名前をつけて保存' "$1"
}

# Waits until the program takes keys again, its save over: while a long work
# lasts it drops every key, so Ctrl+C is sent anew until the clipboard takes
# the input box.
wait_until_idle() { poll copy_taken || fail "$1: the program took no key again"; }

copy_taken() {
  put_on_clipboard "$copy_marker"
  focus "$main"
  keys ctrl+c
  local tries=20
  until clipboard_changed; do
    ((--tries > 0)) || return 1
    sleep "$pause"
  done
}

saved_as_expected() { [ -f "$work/out.txt" ] && cmp -s "$work/out.txt" "$work/expected.txt"; }

"$program" &
program_pid=$!
pids+=("$program_pid")
main=$(wait_for_main_window)

open_and_answer replaced.txt 'the message about the replaced byte'
focus "$main"
keys Return
progress=$(wait_for_window '^ヤミカゼ$' 'the progress dialog of the conversion')
wait_until_gone "$progress" 'the progress dialog of the conversion'

save_as "$work/out.txt"
answer_alone Escape 'the question about UTF-8, answered No'
expect_only_main_window 'after No to UTF-8'
[ ! -e "$work/out.txt" ] || fail "No to UTF-8 wrote $work/out.txt"

save_as "$work/out.txt"
answer_alone Return 'the question about UTF-8, answered Yes'
poll saved_as_expected || fail "the text saved in UTF-8 differs from the expected one: $(cmp "$work/out.txt" "$work/expected.txt" 2>&1 | head -n 1)"
wait_until_idle 'after the save in UTF-8'
expect_only_main_window 'after the save in UTF-8'

printf 'old' >"$work/out.txt"
save_as "$work/out.txt"
answer_alone Return 'the question about overwriting'
answer_alone Return 'the question about UTF-8 after overwriting'
poll saved_as_expected || fail "the text saved over the file differs from the expected one"
wait_until_idle 'after the save over the file'
expect_only_main_window 'after the save over the file'

save_as "$work/expected.txt/out.txt"
answer_alone Return 'the question about UTF-8 before the write error'
answer_alone Return 'the write error'
expect_only_main_window 'after the write error'

open_and_answer not_text.txt 'the message that the file is no text'
open_and_answer guessed.txt 'the message about the guessed encoding'

end_program

# A sanitized program checks that its runtime comes first among the libraries.
ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  YAMIKAZE_UNOPENABLE="$work/replaced.txt" LD_PRELOAD="$YAMIKAZE_UNOPENABLE_PRELOAD" "$program" &
program_pid=$!
pids+=("$program_pid")
main=$(wait_for_main_window)
open_and_answer replaced.txt 'the read error'
end_program

desktop_pass "every question and message after a large open or save took its key, with no progress dialog over it"
