#!/usr/bin/env bash
# The windows as a screen reader meets them: the real program in a real X
# server, on a private D-Bus session bus with the accessibility bus turned on
# the way a screen reader turns it on, its AT-SPI tree read with pyatspi
# (accessibility_tree.py beside this script). Each window is read as a frame
# named by its caption;
#   the main window: the input box named by its prompt and labelled by it,
#     the output box named and described, the arrow named, every control that
#     takes the focus named, each name heard once;
#   Tab and Shift+Tab (real key events) move the focus through controls whose
#     names are read in the tab order;
#   the usage window (Alt+H, Enter): its read-only text named after the
#     window, focused, its first line readable;
#   the version window (Alt+H, Down, Enter): its three labels in their order.
#   Alt+F, X ends the program.
# Each window's tree is printed as it was read.
#
# Usage: accessibility_e2e.sh PROGRAM
# Needs xvfb, xauth, xdotool, dbus-daemon, dbus-bin, at-spi2-core and
# python3-pyatspi (packaging/test-deps.txt).
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8
# A program built with AddressSanitizer reports leaks at its end; those of
# system libraries are not its own.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Debian's pyatspi is for Debian's python3, whatever comes first on PATH.
python=/usr/bin/python3
tree() { "$python" "$here/accessibility_tree.py" "$program_pid" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- Outside the X server: start one and a session bus, and run inside. -----
if [ -z "${YAMIKAZE_E2E_INSIDE:-}" ]; then
  for tool in xvfb-run xauth xdotool dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make test installs it from packaging/test-deps.txt)"
  done
  [ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing (packaging/test-deps.txt)"
  "$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (packaging/test-deps.txt)"
  [ -x "$program" ] || fail "no program at $program"
  work=$(mktemp -d /tmp/yamikaze-a11y-e2e.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  # The buses' sockets go to this run's own directory, and turning
  # accessibility on is kept in memory, not written to the user's settings.
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=memory
  # xvfb-run -a can lose a race for a display number to a parallel test;
  # the inner run leaves a verdict, so a server that never came up is retried.
  for attempt in 1 2 3; do
    rm -f "$work/verdict"
    YAMIKAZE_E2E_INSIDE=1 YAMIKAZE_E2E_WORK="$work" timeout 150 \
      xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
      dbus-run-session -- "$0" "$program" || true
    if [ -f "$work/verdict" ]; then
      [ "$(cat "$work/verdict")" = pass ] && exit 0
      exit 1
    fi
    echo "the X server did not start or the run was cut off (attempt $attempt)" >&2
  done
  fail "no complete run in 3 attempts"
fi

# --- Inside the X server and the session bus. -------------------------------
work=$YAMIKAZE_E2E_WORK
echo fail >"$work/verdict"
program_pid=
cleanup() { [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true; }
trap cleanup EXIT

readonly tries=100 pause=0.1  # every wait: at most 10 seconds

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

focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
}

keys() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.25
  done
}

# Waits until the object with the keyboard focus is read by the given name.
expect_focus() {
  local expected=$1 what=$2 heard=""
  for ((i = 0; i < tries; i++)); do
    heard=$(tree focused 2>/dev/null) || true
    [ "$heard" = "$expected" ] && return 0
    sleep "$pause"
  done
  fail "$what: the focus is read as [$heard], expected [$expected]"
}

# Turns the accessibility bus on, as a screen reader does when it starts;
# Qt reads this when the program starts and then exposes its tree.
dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
  variant:boolean:true >/dev/null || fail "the accessibility bus did not start"

"$program" &
program_pid=$!
main=$(wait_for_window 'Ver1\.01' 'the main window')
focus "$main"

echo "--- the main window, as read through AT-SPI:"
tree main || fail "the main window's tree"

# Tab once round the window, then Shift+Tab back one step.
prompt='文字列を入力して下さい'
expect_focus "$prompt" 'at start'
for name in '変換！' '消去' '保存' '変換結果' "$prompt"; do
  keys Tab
  expect_focus "$name" "after Tab"
done
keys shift+Tab
expect_focus '変換結果' 'after Shift+Tab'

focus "$main"
keys alt+h Return
wait_for_window '^使い方$' 'the usage window' >/dev/null
echo "--- the usage window:"
tree usage || fail "the usage window's tree"

focus "$main"
keys alt+h Down Return
wait_for_window '^バージョン情報$' 'the version window' >/dev/null
echo "--- the version window:"
tree version || fail "the version window's tree"

# End the program by its menu; the help windows close with it.
focus "$main"
keys alt+f x
for ((i = 0; i < tries; i++)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep "$pause"
done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end on 終了"; fi
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

echo pass >"$work/verdict"
echo "PASS: every window read through the accessibility tree"
