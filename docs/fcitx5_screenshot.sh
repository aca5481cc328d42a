#!/usr/bin/env bash
# Takes docs/fcitx5-screenshot.png: the fcitx5 add-on in use on a virtual X
# display, fcitx5 with anthy serving the GTK text field of the tests;
# よろしく、けんかじょうとう typed and committed as hiragana arrives as
# 夜露死苦、喧嘩上等, and fcitx5's tray menu is open, 当て字 on. Run from the
# repository after `make test` (which builds the add-on and the field):
#   docs/fcitx5_screenshot.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
packaging/install-build-deps packaging/screenshot-deps.txt

if [ -z "${YAMIKAZE_ON_XVFB:-}" ]; then
  YAMIKAZE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 760x440x24 -dpi 96" dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
export PATH=/usr/bin:$PATH LC_ALL=C.UTF-8 NO_AT_BRIDGE=1
export HOME=$work XDG_CONFIG_HOME=$work/.config
mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf"
export FCITX_ADDON_DIRS=$build/fcitx5-addon/lib:/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/fcitx5
export XDG_DATA_DIRS=$build/fcitx5-addon/share:/usr/share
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
printf 'Enabled=True\n' >"$XDG_CONFIG_HOME/fcitx5/conf/yamikaze.conf"

# Waits up to 30 seconds for the command to succeed.
wait_for() {
  local tries
  for tries in $(seq 300); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "fcitx5_screenshot.sh: gave up waiting for: $*" >&2
  exit 1
}

openbox >/dev/null 2>&1 &
pids+=($!)
wait_for xprop -root _NET_SUPPORTING_WM_CHECK
xsetroot -solid '#2f4f6f'
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
wait_for xdotool search --class trayer
fcitx5 --disable=all --enable=keyboard,anthy,xcb,xim,dbus,dbusfrontend,classicui,yamikaze \
  >"$work/fcitx5.log" 2>&1 &
pids+=($!)
wait_for grep -q 'Loaded addon yamikaze' "$work/fcitx5.log"
wait_for grep -q 'Loaded addon classicui' "$work/fcitx5.log"

GTK_IM_MODULE=fcitx "$build/bin/gtk_field" >"$work/field.txt" &
pids+=($!)
field=$(xdotool search --sync --onlyvisible --name '^yamikaze-field-gtk$' | head -n 1)
xdotool windowmove "$field" 20 150
xdotool windowactivate --sync "$field"
# The field's input context is up once a key typed reaches anthy's preedit
# and Enter commits it through the add-on.
sleep 1
xdotool type --delay 80 yorosiku
xdotool key Return
wait_for grep -qx '夜露死苦' "$work/field.txt"
xdotool type --delay 80 ,kennkajoutou
xdotool key Return
wait_for grep -qx '夜露死苦、喧嘩上等' "$work/field.txt"
# fcitx5's icon, the last in the tray at the screen's bottom right: its menu.
xdotool mousemove 748 428 click 3
sleep 1
import -window root docs/fcitx5-screenshot.png
