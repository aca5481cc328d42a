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
# Starts its own X server through xvfb-run; needs xvfb, xauth, xdotool, xclip.
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8
# A program built with AddressSanitizer reports leaks at its end; those of
# system libraries are not its own.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    [ -n "${YAMIKAZE_E2E_SHOT:-}" ] && import -window root "$YAMIKAZE_E2E_SHOT" 2>/dev/null
    echo "--- windows on $DISPLAY:" >&2
    xwininfo -root -tree 2>&1 | grep -v 'has no name' | sed -n '1,40p' >&2 || true
  fi
  exit 1
}

# --- Outside the X server: start one and run this script inside it. --------
if [ -z "${YAMIKAZE_E2E_INSIDE:-}" ]; then
  for tool in xvfb-run xauth xdotool xclip xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make test installs it from packaging/build-deps.txt)"
  done
  [ -x "$program" ] || fail "no program at $program"
  work=$(mktemp -d /tmp/yamikaze-e2e.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  # xvfb-run -a can lose a race for a display number to a parallel test;
  # the inner run leaves a verdict, so a server that never came up is retried.
  for attempt in 1 2 3; do
    rm -f "$work/verdict"
    YAMIKAZE_E2E_INSIDE=1 YAMIKAZE_E2E_WORK="$work" timeout 150 \
      xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$program" || true
    if [ -f "$work/verdict" ]; then
      [ "$(cat "$work/verdict")" = pass ] && exit 0
      exit 1
    fi
    echo "the X server did not start or the run was cut off (attempt $attempt)" >&2
  done
  fail "no complete run in 3 attempts"
fi

# --- Inside the X server. ---------------------------------------------------
work=$YAMIKAZE_E2E_WORK
echo fail >"$work/verdict"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

readonly tries=100 pause=0.1  # every wait: at most 10 seconds

# The id of a visible window whose name matches the pattern, once it shows.
wait_for_window() {
  local pattern=$1 what=$2 id
  for ((i = 0; i < tries; i++)); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return
    fi
    sleep "$pause"
  done
  fail "$what (a window named /$pattern/) did not appear"
}

wait_until_gone() {
  local id=$1 what=$2
  for ((i = 0; i < tries; i++)); do
    xdotool getwindowname "$id" >/dev/null 2>&1 || return 0
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep "$pause"
  done
  fail "$what did not close"
}

focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
}

# Presses the keys one after the other, leaving the program time to open a
# menu or a window between them.
keys() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.25
  done
}

put_on_clipboard() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -t UTF8_STRING -i 2>/dev/null &
  pids+=($!)
  sleep 0.3
}

clipboard_text() { xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null || true; }

hex() { od -An -tx1 -v | tr -d ' \n'; }

expect_file() {
  local path=$1 expected=$2 what=$3 actual=""
  for ((i = 0; i < tries; i++)); do
    [ -f "$path" ] && actual=$(hex <"$path") && [ "$actual" = "$expected" ] && return 0
    sleep "$pause"
  done
  fail "$what: $path holds [${actual:-no file}], expected [$expected]"
}

# The id of a visible window whose name matches the pattern, or nothing
# after a few seconds.
find_window() {
  local pattern=$1 id
  for ((i = 0; i < 30; i++)); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    sleep "$pause"
  done
  echo "$id"
}

# Runs an item of the file menu by its access keys and prints the id of the
# dialog it opens. Without a window manager the keyboard focus stays where a
# closed window left it, so the main window takes it first; a menu that did
# not open is tried again, a few times at most.
file_menu() {
  local letter=$1 title=$2 dialog
  for ((attempt = 0; attempt < 3; attempt++)); do
    focus "$main"
    keys alt+f "$letter"
    dialog=$(find_window "^$title\$")
    if [ -n "$dialog" ]; then
      echo "$dialog"
      return
    fi
    keys Escape Escape
  done
  fail "Alt+F, ${letter^^} did not open the $title dialog"
}

# Types a path into the file dialog's name box and accepts it with Enter.
choose_in_dialog() {
  local dialog=$1 title=$2 path=$3
  focus "$dialog"
  keys ctrl+a
  xdotool type --delay 25 "$path"
  keys Return
  for ((i = 0; i < tries; i++)); do
    xwininfo -id "$dialog" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep "$pause"
  done
  fail "the $title dialog did not take $path"
}

# Answers the next message box by a key.
answer_message_box() {
  local key=$1 what=$2 box
  box=$(wait_for_window '^ヤミカゼ$' "$what")
  focus "$box"
  keys "$key"
  wait_until_gone "$box" "$what"
}

"$program" &
program_pid=$!
pids+=("$program_pid")
main=$(wait_for_window 'Ver1\.01' 'the main window')
focus "$main"

# Paste, convert, save under a name without extension.
put_on_clipboard 'よろしく'
keys ctrl+v Return
dialog=$(file_menu a '名前をつけて保存')
choose_in_dialog "$dialog" '名前をつけて保存' "$work/yoroshiku"
saved="$work/yoroshiku.txt"
expect_file "$saved" 96e998498e808bea0d0a "the first save (夜露死苦 in code page 932, CR LF)"

# Save 夜露死苦😀 over it: Yes to overwriting, Yes to UTF-8.
focus "$main"
keys ctrl+a
put_on_clipboard 'よろしく😀'
keys ctrl+v Return
dialog=$(file_menu a '名前をつけて保存')
choose_in_dialog "$dialog" '名前をつけて保存' "$saved"
answer_message_box Return 'the overwrite question'
answer_message_box Return 'the question about saving in UTF-8'
utf8_saved=e5a49ce99cb2e6adbbe88ba6f09f98800d0a
expect_file "$saved" "$utf8_saved" "the second save (夜露死苦😀 in UTF-8, CR LF)"

# A third save, answered No by Escape, leaves the file as it was.
dialog=$(file_menu a '名前をつけて保存')
choose_in_dialog "$dialog" '名前をつけて保存' "$saved"
answer_message_box Escape 'the overwrite question answered No'
sleep 0.5
expect_file "$saved" "$utf8_saved" "the file after No to overwriting"

# Open the file into the emptied input box and read it back by the clipboard.
focus "$main"
keys ctrl+a Delete
dialog=$(file_menu o '開く')
choose_in_dialog "$dialog" '開く' "$saved"
focus "$main"
keys ctrl+a ctrl+c
# The box holds the line and CR LF; copy puts line breaks on the clipboard as
# this platform's plain text holds them, as LF.
expected=$(printf '夜露死苦😀\n' | hex)
actual=""
for ((i = 0; i < tries; i++)); do
  actual=$(clipboard_text | hex)
  [ "$actual" = "$expected" ] && break
  sleep "$pause"
done
[ "$actual" = "$expected" ] || fail "the input box after open holds [$actual], expected [$expected]"

# End the program by its menu.
focus "$main"
keys alt+f x
for ((i = 0; i < tries; i++)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep "$pause"
done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end on 終了"; fi
wait "$program_pid" || fail "the program ended with status $?"

echo pass >"$work/verdict"
echo "PASS: saved and opened through the real program"
