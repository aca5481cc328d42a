# Shared by the tests and screenshots that type through a real input method
# (fcitx5 or ibus-daemon): a private session for it, its start, what its bus
# carried to and from the program, and a text field of another program that
# prints what it holds. Sourced after desktop.sh, whose poll, fail and pids
# it uses; not run.
#
# Every start waits for the input method itself (its add-ons loaded and its
# bus name held, or its engine in force), up to desktop.sh's ceiling.

# A temporary home and runtime folder below the folder, and a D-Bus session of
# their own: the input method's settings and learning reach neither the user
# nor a later run.
im_session() {
  local root=$1
  # Debian's engines (ibus-anthy) and panels run the first python3 on PATH
  # and need Debian's, with gi.
  export PATH=/usr/bin:$PATH
  export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_CACHE_HOME=$root/home/.cache
  export XDG_RUNTIME_DIR=$root/runtime NO_AT_BRIDGE=1
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(dbus-launch --sh-syntax)"
  pids+=("$DBUS_SESSION_BUS_PID")
}

# The same for a script that runs outside desktop_start (a screenshot's, under
# xvfb-run): a work folder of its own, which goes at the end with every
# process in pids.
im_session_of_its_own() {
  work=$(mktemp -d)
  pids=()
  trap 'desktop_cleanup; desktop_remove_work "$work"' EXIT
  im_session "$work"
}

# fcitx5's settings: anthy in force from the start, beside the US keyboard.
fcitx5_use_anthy() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
PROFILE
  printf '[Behavior]\nActiveByDefault=True\n' >"$XDG_CONFIG_HOME/fcitx5/config"
}

# Starts fcitx5 with only the add-ons enabled (a comma-separated list), its
# output in the log, and waits until it has loaded those to wait for (another
# list) and holds its bus name. More arguments go to fcitx5 (-r: replacing
# the one that runs). Sets fcitx5_pid.
fcitx5_start() {
  local log=$1 enabled=$2 loaded=$3
  shift 3
  fcitx5 "$@" --disable=all --enable="$enabled" >"$log" 2>&1 &
  fcitx5_pid=$!
  pids+=("$fcitx5_pid")
  if ! poll fcitx5_ready "$log" "$loaded"; then
    cat "$log" >&2
    echo "org.fcitx.Fcitx5 is held by process [$(fcitx5_owner_pid)], not fcitx5 ($fcitx5_pid)" >&2
    fail "fcitx5 did not start with $loaded"
  fi
}

fcitx5_ready() {
  local log=$1 addon
  [ -f "$log" ] || return 1
  for addon in ${2//,/ }; do
    grep -q "Loaded addon $addon" "$log" || return 1
  done
  [ "$(fcitx5_owner_pid)" = "$fcitx5_pid" ]
}

# The process that holds fcitx5's bus name (none when nobody does).
fcitx5_owner_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.fcitx.Fcitx5 2>/dev/null |
    sed -n 's/^ *uint32 \([0-9]*\)$/\1/p'
}

# Starts ibus-daemon with the engines preloaded (names, space-separated), its
# output in the log, and waits until the first is in force. More arguments go
# to ibus-daemon.
ibus_start() {
  local log=$1 engines=($2)
  shift 2
  local list
  list=$(printf "'%s', " "${engines[@]}")
  gsettings set org.freedesktop.ibus.general preload-engines "[${list%, }]"
  ibus-daemon --xim --replace --panel=disable "$@" >"$log" 2>&1 &
  pids+=($!)
  if ! poll ibus_engine_in_force "${engines[0]}"; then
    cat "$log" >&2
    fail "ibus did not take the engine ${engines[0]}"
  fi
}

# `ibus engine NAME` fails while the daemon starts, and exits 1 even when it
# has worked: ask which engine is in force.
ibus_engine_in_force() {
  ibus engine "$1" >/dev/null 2>&1 || true
  [ "$(ibus engine 2>/dev/null)" = "$1" ]
}

# What dbus-monitor recorded of the input method's bus (standard input) tells
# what it showed the program and the program told it.

# True when the program has set up its input context (told the input method
# what it can show) and given it the focus, in either order: keys typed after
# that go to the input method, none straight into the program.
im_context_focused() {
  awk -v focus_in="^method call .*interface=$im_context_interface; member=FocusIn\$" '
    /^method call .*member=SetCapabilit(y|ies)$/ { told = 1 }
    $0 ~ focus_in { focused = 1 }
    END { exit !(told && focused) }'
}

# The compositions the input method has shown the program, one a line: the
# strings of each of its preedit signals (ibus: the text, less the names of
# its types; fcitx5: the pieces, which make the text). With "formatted",
# fcitx5's pieces each after its format (TextFormatFlags: 16 is the
# highlight of the segment being converted): 16:日本|0:の.
im_compositions() {
  awk -v formatted="${1:-}" \
    -v preedit="^signal .*interface=$im_context_interface; member=(UpdatePreeditText|UpdateFormattedPreedit)\$" '
    /^(signal|method call|method return|error) / {
      if (inside) print text
      inside = $0 ~ preedit
      text = ""
      next
    }
    inside && /^ *string "/ {
      piece = $0
      sub(/^ *string "/, "", piece)
      sub(/"$/, "", piece)
      if (!formatted && piece !~ /^IBus(Text|AttrList|Attribute)$/) text = text piece
      next
    }
    formatted && inside && /^ *int32 / && piece != "" {
      text = text (text == "" ? "" : "|") $2 ":" piece
      piece = ""
    }
    END { if (inside) print text }'
}

# The interface of a program's input context on the bus, ibus's or fcitx5's.
readonly im_context_interface='(org\.freedesktop\.IBus\.InputContext|org\.fcitx\.Fcitx\.InputContext1)'

# Starts a text field of tests/e2e/fields through the input method module
# (ibus, fcitx), its text in $work/field.txt, and gives it the keyboard. Sets
# field (its window) and program_pid.
start_field() {
  local module=$1 field_program=$2
  GTK_IM_MODULE=$module QT_IM_MODULE=$module "$field_program" >"$work/field.txt" 2>"$work/field.log" &
  program_pid=$!
  pids+=("$program_pid")
  field=$(wait_for_window '^yamikaze-field-' 'the text field')
  activate "$field"
}

# The field's text: the last line it has printed.
field_text() { tail -n 1 "$work/field.txt"; }
field_is() { [ -s "$work/field.txt" ] && [ "$(field_text)" = "$1" ]; }
expect_field() {
  poll field_is "$1" || fail "$2: the field holds [$(field_text)], expected [$1]"
}

# Empties the field by its own keys, Ctrl+A and Backspace: with nothing
# composing, the input method lets them through.
empty_field() {
  keys ctrl+a BackSpace
  expect_field '' "${1:-after emptying the field}: Ctrl+A and Backspace"
}
