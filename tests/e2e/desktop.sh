# Shared by the end-to-end tests that drive the program on a real desktop:
# a private X server (xvfb-run) with a window manager (openbox), real key
# events (xdotool), the real clipboard (xclip). Sourced, not run.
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
# Every wait polls for its condition; none waits longer than about ten seconds.

export LC_ALL=C.UTF-8
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A program built with AddressSanitizer reports leaks at its end; those of
# system libraries are not its own. Their stacks are only whole, so that the
# suppressions find the library, when unwound without frame pointers.
export LSAN_OPTIONS="fast_unwind_on_malloc=0:suppressions=$e2e_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

readonly tries=100 pause=0.1  # every wait: at most 10 seconds
desktop_wm=openbox
desktop_wrap=()

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    [ -n "${YAMIKAZE_E2E_SHOT:-}" ] && import -window root "$YAMIKAZE_E2E_SHOT" 2>/dev/null
    echo "--- windows on $DISPLAY:" >&2
    xwininfo -root -tree 2>&1 | grep -v 'has no name' | sed -n '1,40p' >&2 || true
  fi
  exit 1
}

# Outside the X server: starts one and runs the script inside it, up to three
# times when the server never came up (xvfb-run -a can lose a race for a
# display number to a parallel test). The inner run leaves a verdict.
desktop_start() {
  local script=$1
  shift
  if [ -n "${YAMIKAZE_E2E_INSIDE:-}" ]; then
    desktop_inside
    return
  fi
  local tool
  for tool in xvfb-run xauth xdotool xclip xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make test installs it)"
  done
  [ "$desktop_wm" = none ] || command -v "$desktop_wm" >/dev/null || fail "$desktop_wm is missing (make test installs it)"
  local work attempt
  work=$(mktemp -d /tmp/yamikaze-e2e.XXXXXX)
  trap 'desktop_remove_work "$work"' EXIT
  if declare -F desktop_prepare >/dev/null; then desktop_prepare "$work"; fi
  for attempt in 1 2 3; do
    rm -f "$work/verdict"
    YAMIKAZE_E2E_INSIDE=1 YAMIKAZE_E2E_WORK="$work" timeout 150 \
      xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" "${desktop_wrap[@]}" "$script" "$@" || true
    if [ -f "$work/verdict" ]; then
      [ "$(cat "$work/verdict")" = pass ] && exit 0
      exit 1
    fi
    echo "the X server did not start or the run was cut off (attempt $attempt)" >&2
  done
  fail "no complete run in 3 attempts"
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
# test starts, and a window manager that has taken the screen.
desktop_inside() {
  work=$YAMIKAZE_E2E_WORK
  echo fail >"$work/verdict"
  pids=()
  trap desktop_cleanup EXIT
  [ "$desktop_wm" = none ] && return
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for ((i = 0; i < tries; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep "$pause"
  done
  fail "openbox did not take the screen"
}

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
  main=$(wait_for_window 'Ver1\.01' 'the main window')
  activate "$main"
}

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
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep "$pause"
  done
  fail "$what did not close"
}

# Gives the window the keyboard and waits until it has it.
activate() {
  local id=$1
  if [ "$desktop_wm" = none ]; then
    focus "$id"
    return
  fi
  for ((i = 0; i < tries; i++)); do
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ] && return
    sleep "$pause"
  done
  fail "window $id did not become active"
}

# Gives the window the keyboard without a window manager's help.
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.2
}

# Presses the keys one after the other, leaving the program time to open a
# menu or a window between them.
keys() {
  local key
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.25
  done
}

# Types ASCII text at full speed, as a fast typist or a paste tool would.
type_fast() { xdotool type --delay 0 "$1"; }

put_on_clipboard() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -t UTF8_STRING -i 2>/dev/null &
  pids+=($!)
  for ((i = 0; i < tries; i++)); do
    [ "$(clipboard_text)" = "$1" ] && return
    sleep "$pause"
  done
  fail "the clipboard did not take the text"
}

clipboard_text() { timeout 2 xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null || true; }

hex() { od -An -tx1 -v | tr -d ' \n'; }

# Waits until the file holds the bytes (in hex).
expect_file() {
  local path=$1 expected=$2 what=$3 actual=""
  for ((i = 0; i < tries; i++)); do
    [ -f "$path" ] && actual=$(hex <"$path") && [ "$actual" = "$expected" ] && return 0
    sleep "$pause"
  done
  fail "$what: $path holds [${actual:-no file}], expected [$expected]"
}

# The input box's text as select all and copy put it on the clipboard (line
# breaks as LF), once it is the expected text; fails with what it holds.
expect_input_box() {
  local expected=$1 what=$2 actual=""
  activate "$main"
  put_on_clipboard '(nothing copied)'
  keys ctrl+a ctrl+c
  for ((i = 0; i < tries; i++)); do
    actual=$(clipboard_text)
    [ "$actual" = "$expected" ] && return 0
    sleep "$pause"
  done
  fail "$what: the input box holds [$actual], expected [$expected]"
}

# The ids of the program's windows that are mapped, sorted.
visible_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | sort; }

# Fails when a window of the program other than the main window is mapped.
expect_only_main_window() {
  local what=$1 visible
  visible=$(visible_windows)
  if [ "$visible" != "$main" ]; then
    local id
    for id in $visible; do
      echo "mapped: $id $(xwininfo -id "$id" 2>/dev/null | sed -n 's/^xwininfo: //p')" >&2
    done
    fail "$what: windows of the program besides the main window ($main) are mapped"
  fi
}

# Runs an item of the file menu by its access keys and prints the id of the
# dialog it opens.
file_menu() {
  local letter=$1 title=$2
  activate "$main"
  keys alt+f "$letter"
  wait_for_window "^$title\$" "the $title dialog"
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
  keys alt+f x
  for ((i = 0; i < tries; i++)); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep "$pause"
  done
  if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end on 終了"; fi
  wait "$program_pid" || fail "the program ended with status $?"
}
