#!/usr/bin/env bash
# Open and convert of a large file in the real program, in a real X server:
#   ヨロシク pasted into the input box;
#   Alt+F, O opens a file of 1.5 million lines: its progress dialog shows
#     itself, Escape cancels it, and the input box still holds ヨロシク;
#   the file opened again, to its end; Enter converts it, behind its
#     progress dialog; Alt+F, A saves the result, which is every line
#     converted (夜露死苦 in code page 932, CR LF) and one CR LF after them.
#   Alt+F, X ends the program.
#
# Usage: long_work_e2e.sh PROGRAM
# Starts its own X server, with no window manager (desktop.sh).
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
source "$(dirname "$0")/desktop.sh"
desktop_wm=none

readonly lines=1500000

# The line, $lines times (yes | head would fail the script under pipefail).
repeat() { LC_ALL=C awk -v line="$1" -v n="$lines" 'BEGIN { for (i = 0; i < n; i++) printf "%s", line }'; }

# The large file in UTF-8, and what saving its conversion must give.
desktop_prepare() {
  local work=$1
  repeat $'よろしく ABC\r\n' >"$work/large.txt"
  { repeat $'\x96\xe9\x98\x49\x8e\x80\x8b\xea ABC\r\n'; printf '\r\n'; } >"$work/expected.txt"
}
desktop_start "$0" "$@"

# The progress dialog bears the program's title alone.
wait_for_progress() { wait_for_window '^ヤミカゼ$' "the progress dialog of $1"; }

saved_as_expected() { [ -f "$work/out.txt" ] && cmp -s "$work/out.txt" "$work/expected.txt"; }

"$program" &
program_pid=$!
pids+=("$program_pid")
main=$(wait_for_main_window)
focus "$main"
put_on_clipboard 'ヨロシク'
keys ctrl+v

# Open, cancelled while its progress shows.
dialog=$(file_menu_unmanaged o '開く')
choose_in_dialog "$dialog" '開く' "$work/large.txt"
progress=$(wait_for_progress 'the first open')
focus "$progress"
keys Escape
wait_until_gone "$progress" 'the cancelled progress dialog'
expect_input_box 'ヨロシク' 'after the cancelled open'

# Open to the end, then convert.
dialog=$(file_menu_unmanaged o '開く')
choose_in_dialog "$dialog" '開く' "$work/large.txt"
progress=$(wait_for_progress 'the second open')
wait_until_gone "$progress" 'the progress dialog of the second open'
focus "$main"
keys Return
progress=$(wait_for_progress 'the conversion')
wait_until_gone "$progress" 'the progress dialog of the conversion'

# Save the result and compare it with what the lines convert to.
dialog=$(file_menu_unmanaged a '名前をつけて保存')
choose_in_dialog "$dialog" '名前をつけて保存' "$work/out.txt"
poll saved_as_expected || fail "the saved conversion differs from the expected one: $(cmp "$work/out.txt" "$work/expected.txt" 2>&1 | head -n 1)"

end_program
desktop_pass "a large file opened, cancelled, opened again, converted and saved through the real program"
