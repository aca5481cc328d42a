# Shared by the end-to-end tests that drive the program on a real desktop:
# a private X server (Xvfb) with a window manager (openbox), real key events
# (xdotool), the real clipboard (xclip). Sourced, not run.
#
# A test script calls, in this order:
#   desktop_start "$0" "$@"   outside: starts an X server and runs the script
#                             again inside it; inside: starts openbox
# Before that it may set desktop_wm=none (no window manager: the keyboard
# focus is then given by focus, not activate), desktop_wrap=(command...) to
# run the inner script under a command (a session bus, say), and define
# desktop_prepare, called outside with the run's work directory.
#   ... its steps, calling fail on the first fault ...
#   desktop_pass "what passed"
#
# Every wait polls for the thing itself (a window mapped or gone, the focus
# moved, a file written, the clipboard set) up to a ceiling, never for a fixed
# time. A check that something did NOT happen first makes a round trip through
# the program (round_trip), so that whatever the program was going to do with
# the events before has been done.

export LC_ALL=C.UTF-8
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A program built with AddressSanitizer reports leaks at its end; those of
# system libraries are not its own. Their stacks are only whole, so that the
# suppressions find the library, when unwound without frame pointers.
export LSAN_OPTIONS="fast_unwind_on_malloc=0:suppressions=$e2e_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A sanitized build runs several times slower, and ctest says how much.
readonly slowdown=${YAMIKAZE_TEST_SLOWDOWN:-1}
readonly ceiling=$((30 * slowdown))  # seconds, for every wait
readonly pause=0.05                  # between two looks
# The whole inner run. With the X server's start (a wait) and the ten seconds
# a cut-off run gets to end, it stays below ctest's own limit for the test
# (240 s times the slowdown, tests/e2e/CMakeLists.txt), so that a hang ends
# here, with the windows listed and the X server stopped.
readonly run_limit=$((180 * slowdown))
desktop_wm=openbox
desktop_wrap=()

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${YAMIKAZE_E2E_INSIDE:-}" ]; then
    [ -n "${YAMIKAZE_E2E_SHOT:-}" ] && import -window root "$YAMIKAZE_E2E_SHOT" 2>/dev/null
    echo "--- windows on $DISPLAY:" >&2
    xwininfo -root -tree 2>&1 | grep -v 'has no name' | sed -n '1,40p' >&2 || true
  fi
  exit 1
}

# Runs the command until it succeeds; false once the ceiling has passed.
poll() {
  local deadline=$((SECONDS + ceiling))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep "$pause"
  done
}

# Outside the X server: starts one and runs the script inside it, within
# run_limit. The inner run leaves a verdict.
desktop_start() {
  local script=$1
  shift
  if [ -n "${YAMIKAZE_E2E_INSIDE:-}" ]; then
    desktop_inside
    return
  fi
  local tool
  for tool in Xvfb xauth xdotool xclip xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make test installs it)"
  done
  [ "$desktop_wm" = none ] || command -v "$desktop_wm" >/dev/null || fail "$desktop_wm is missing (make test installs it)"
  work=$(mktemp -d /tmp/yamikaze-e2e.XXXXXX)
  server_pid=""
  trap 'desktop_stop_server; desktop_remove_work "$work"' EXIT
  if declare -F desktop_prepare >/dev/null; then desktop_prepare "$work"; fi
  desktop_start_server
  local status=0
  DISPLAY=":$display" XAUTHORITY="$work/Xauthority" YAMIKAZE_E2E_INSIDE=1 YAMIKAZE_E2E_WORK="$work" \
    timeout -k 10 "$run_limit" "${desktop_wrap[@]}" "$script" "$@" || status=$?
  [ "$status" -ne 124 ] || echo "FAIL: the run was cut off after $run_limit seconds" >&2
  [ "$status" -eq 0 ] && [ "$(cat "$work/verdict" 2>/dev/null)" = pass ] && exit 0
  exit 1
}

# Starts a private X server that picks a free display number itself and
# writes it to a pipe (-displayfd), so that tests run side by side never race
# for a number. Like xvfb-run's, it listens on local sockets only and lets in
# only clients with this run's cookie. Sets display and server_pid.
desktop_start_server() {
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The cookie for any display (family ffff, no number): the server reads it
  # as it starts, before it has chosen its number.
  : >"$work/Xauthority"
  echo "ffff 0000  0000  0012 $(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n') 0010 $cookie" |
    xauth -q -f "$work/Xauthority" nmerge - || fail "xauth did not write the cookie"
  mkfifo "$work/display"
  # -noreset: the server does not reset when its last client leaves (a look
  # for a window, between two others), which would turn away a client that
  # connects just then.
  Xvfb -displayfd 3 -auth "$work/Xauthority" -nolisten tcp -noreset -screen 0 1280x1024x24 -dpi 96 \
    3>"$work/display" >"$work/Xvfb.log" 2>&1 &
  server_pid=$!
  display=""
  read -r -t "$ceiling" display <"$work/display" || true
  if [ -z "$display" ]; then
    cat "$work/Xvfb.log" >&2
    fail "the X server did not start"
  fi
}

desktop_stop_server() {
  [ -n "$server_pid" ] || return 0
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
}

# Removes a run's work directory. A document portal that D-Bus started for
# the run may still hold its FUSE mount in the run's XDG_RUNTIME_DIR for a
# moment after the run's bus has gone: that mount is let go first.
desktop_remove_work() {
  local work=$1 device mountpoint rest
  while read -r device mountpoint rest; do
    case $mountpoint in
      "$work"/*)
        fusermount3 -u -z "$mountpoint" 2>/dev/null || fusermount -u -z "$mountpoint" 2>/dev/null ||
          umount -l "$mountpoint" 2>/dev/null || true
        ;;
    esac
  done </proc/mounts
  rm -rf "$work" 2>/dev/null || echo "note: could not remove $work" >&2
}

# Inside the X server: the work directory, the clean-up of every process the
# test starts, and a window manager that has taken the screen. When the run
# is cut off, the windows are listed before it ends.
desktop_inside() {
  work=$YAMIKAZE_E2E_WORK
  echo fail >"$work/verdict"
  pids=()
  trap desktop_cleanup EXIT
  trap 'fail "the run was cut off after $run_limit seconds"' TERM
  [ "$desktop_wm" = none ] && return
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  poll wm_has_screen || fail "openbox did not take the screen"
}

wm_has_screen() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }

desktop_cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}

desktop_pass() {
  echo pass >"$work/verdict"
  echo "PASS: $*"
}

# Starts the program with the given environment (NAME=value...), sets
# program_pid and main (its main window's id).
start_program() {
  env "$@" "$program" &
  program_pid=$!
  pids+=("$program_pid")
  main=$(wait_for_main_window)
  activate "$main"
}

# The id of the program's main window once it shows; fails at once when the
# program ends before.
wait_for_main_window() {
  poll main_window_or_end || fail "the main window (a window named /Ver1\.01/) did not appear"
  program_ended && fail "the program ended before it showed its main window"
  return 0
}

main_window_or_end() { visible_window_named 'Ver1\.01' || program_ended; }

# The id of a visible window whose name matches the pattern, once it shows.
wait_for_window() {
  local pattern=$1 what=$2
  poll visible_window_named "$pattern" || fail "$what (a window named /$pattern/) did not appear"
}

# Prints the id of a visible window whose name matches the pattern, if any.
visible_window_named() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
  [ -n "$id" ] && echo "$id"
}

wait_until_gone() {
  local id=$1 what=$2
  poll window_gone "$id" || fail "$what did not close"
}

# (A match on a captured text: grep -q ending a pipe early could make the
# pipe fail under pipefail, and a visible window pass for gone.)
window_gone() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 0
  [[ $info != *IsViewable* ]]
}

# Gives the window the keyboard and waits until it has it.
activate() {
  local id=$1
  if [ "$desktop_wm" = none ]; then
    focus "$id"
    return
  fi
  poll window_active "$id" || fail "window $id did not become active"
}

# True when the window is the active one; else asks the window manager to
# activate it (it may refuse while another window comes up) and is false.
window_active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return
  xdotool windowactivate "$1" >/dev/null 2>&1 || true
  false
}

# Gives the window the keyboard without a window manager's help, and waits
# until the X server has moved the focus there: keys sent after that go to it.
focus() { poll window_focused "$1" || fail "window $1 did not take the keyboard focus"; }

window_focused() {
  [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ] && return
  xdotool windowfocus "$1" >/dev/null 2>&1 || true
  false
}

# Presses the keys one after the other. The X server hands them to the
# program in order and the program handles them in order, so a key after one
# that opens a menu reaches the menu; a step that needs a new window to have
# the keyboard waits for it (activate, focus) before its keys.
keys() {
  local key
  for key in "$@"; do xdotool key --clearmodifiers "$key"; done
}

# Types ASCII text at full speed, as a fast typist or a paste tool would.
type_fast() { xdotool type --delay 0 "$1"; }

put_on_clipboard() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -t UTF8_STRING -i 2>/dev/null &
  pids+=($!)
  poll clipboard_is "$1" || fail "the clipboard did not take the text"
}

clipboard_is() { [ "$(clipboard_text)" = "$1" ]; }

# The clipboard's text; fails when its owner does not give it in time.
clipboard_text() { timeout "$ceiling" xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null; }

hex() { od -An -tx1 -v | tr -d ' \n'; }

# Waits until the file holds the bytes (in hex).
expect_file() {
  local path=$1 expected=$2 what=$3
  file_bytes=""
  poll file_holds "$path" "$expected" || fail "$what: $path holds [${file_bytes:-no file}], expected [$expected]"
}

file_holds() {
  [ -f "$1" ] && file_bytes=$(hex <"$1") && [ "$file_bytes" = "$2" ]
}

# Put on the clipboard before a copy, so that the copy shows when it lands.
readonly copy_marker='(nothing copied)'

# Copies the input box by select all and copy (the window's own commands, on
# the input box wherever the focus is in the window) and waits until the copy
# has reached the clipboard. Sets copied (line breaks as LF; command
# substitution drops the last) and copied_hex (every byte).
copy_input_box() {
  activate "$main"
  put_on_clipboard "$copy_marker"
  keys ctrl+a ctrl+c
  poll clipboard_changed || fail "select all and copy did not reach the clipboard"
  copied=$(cat "$work/copied")
  copied_hex=$(hex <"$work/copied")
}

clipboard_changed() {
  clipboard_text >"$work/copied" && [ "$(cat "$work/copied")" != "$copy_marker" ]
}

# The input box's text, copied anew until it is the expected text (an input
# method, say, hands the program its text a moment after the key); fails with
# what it holds.
expect_input_box() {
  local expected=$1 what=$2
  poll input_box_is "$expected" || fail "$what: the input box holds [$copied], expected [$expected]"
}

input_box_is() {
  copy_input_box
  [ "$copied" = "$1" ]
}

# A round trip through the program: Ctrl+C is handled (the clipboard takes the
# input box) only after every key and window event sent before it, so what the
# program did on those is done when the clipboard changes. It stops early
# when a window of the program other than the main window is mapped (a
# question the program asks, say): the check that follows reports it. Changes
# nothing but the clipboard.
round_trip() {
  [ "$(visible_windows)" = "$main" ] || return 0
  activate "$main"
  put_on_clipboard "$copy_marker"
  keys ctrl+c
  poll copied_or_another_window || fail "the program did not answer Ctrl+C"
}

copied_or_another_window() { clipboard_changed || [ "$(visible_windows)" != "$main" ]; }

# The ids of the program's windows that are mapped, sorted.
visible_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | sort; }

# Fails when a window of the program other than the main window is mapped,
# once the program has handled everything before.
expect_only_main_window() {
  local what=$1 visible
  round_trip
  visible=$(visible_windows)
  if [ "$visible" != "$main" ]; then
    local id
    for id in $visible; do
      echo "mapped: $id $(xwininfo -id "$id" 2>/dev/null | sed -n 's/^xwininfo: //p')" >&2
    done
    fail "$what: windows of the program besides the main window ($main) are mapped"
  fi
}

# Opens a menu of the main window by its access key (alt+f, say) and waits
# until it has popped up, so that the next key goes to the menu: through an
# input method, the program gets the first key back a moment later, and a
# key sent meanwhile would go to the input method as part of a word.
open_menu() {
  keys "$1"
  poll menu_shown || fail "the menu of ${1^^} did not pop up"
}

# True when a popup of the program is mapped: a window that the window
# manager does not manage (override-redirect), as Qt makes a menu's.
menu_shown() {
  local id info
  for id in $(visible_windows); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    [[ $info == *"Override Redirect State: yes"* ]] && return 0
  done
  return 1
}

# Runs an item of the file menu by its access keys and prints the id of the
# dialog it opens.
file_menu() {
  local letter=$1 title=$2
  activate "$main"
  open_menu alt+f
  keys "$letter"
  wait_for_window "^$title\$" "the $title dialog"
}

# Runs an item of the file menu by its access keys and prints the id of the
# dialog it opens. Without a window manager the keyboard focus stays where a
# closed window left it, so the main window takes it first.
file_menu_unmanaged() {
  local letter=$1 title=$2
  focus "$main"
  open_menu alt+f
  keys "$letter"
  wait_for_window "^$title\$" "the $title dialog (Alt+F, ${letter^^})"
}

# Types a path into the file dialog's name box and accepts it with Enter.
choose_in_dialog() {
  local dialog=$1 title=$2 path=$3
  focus "$dialog"
  keys ctrl+a
  xdotool type --delay 25 "$path"
  keys Return
  poll window_gone "$dialog" || fail "the $title dialog did not take $path"
}

# Answers the next message box by a key, after noting what it was in the
# file of questions.
answer_message_box() {
  local key=$1 what=$2 box
  box=$(wait_for_window '^ヤミカゼ$' "$what")
  activate "$box"
  echo "$what: $(xdotool getwindowname "$box")" >>"$work/questions"
  keys "$key"
  wait_until_gone "$box" "$what"
}

# Ends the program by its menu and checks that it ended well.
end_program() {
  activate "$main"
  open_menu alt+f
  keys x
  poll program_ended || fail "the program did not end on 終了"
  wait "$program_pid" || fail "the program ended with status $?"
}

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
