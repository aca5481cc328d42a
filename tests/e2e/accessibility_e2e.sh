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
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
source "$here/desktop.sh"
# Debian's pyatspi is for Debian's python3, whatever comes first on PATH.
python=/usr/bin/python3
tree() { "$python" "$here/accessibility_tree.py" "$program_pid" "$@"; }

# Outside the X server: the buses' sockets go to this run's own directory,
# and turning accessibility on is kept in memory, not written to the user's
# settings. The inner run gets a session bus of its own.
desktop_prepare() {
  local tool
  for tool in dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make test installs it from packaging/test-deps.txt)"
  done
  [ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing (packaging/test-deps.txt)"
  "$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (packaging/test-deps.txt)"
  mkdir -m 700 "$1/runtime"
  export XDG_RUNTIME_DIR="$1/runtime" GSETTINGS_BACKEND=memory
}
desktop_wm=none
desktop_wrap=(dbus-run-session --)
desktop_start "$0" "$@"

# Waits until the object with the keyboard focus is read by the given name.
expect_focus() {
  local expected=$1 what=$2
  heard=""
  poll focus_heard_as "$expected" || fail "$what: the focus is read as [$heard], expected [$expected]"
}

focus_heard_as() {
  heard=$(tree focused 2>/dev/null) || true
  [ "$heard" = "$1" ]
}

# Turns the accessibility bus on, as a screen reader does when it starts;
# Qt reads this when the program starts and then exposes its tree.
dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
  variant:boolean:true >/dev/null || fail "the accessibility bus did not start"

"$program" &
program_pid=$!
pids+=("$program_pid")
main=$(wait_for_main_window)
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
open_menu alt+h
keys Return
wait_for_window '^使い方$' 'the usage window' >/dev/null
echo "--- the usage window:"
tree usage || fail "the usage window's tree"

focus "$main"
open_menu alt+h
keys Down Return
wait_for_window '^バージョン情報$' 'the version window' >/dev/null
echo "--- the version window:"
tree version || fail "the version window's tree"

# End the program by its menu; the help windows close with it.
end_program

desktop_pass "every window read through the accessibility tree"
