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
  YAMIKAZE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 760x440x24 -dpi 96" "$0" "$@"
fi

source tests/e2e/desktop.sh
source tests/e2e/input_methods.sh
im_session_of_its_own
export FCITX_ADDON_DIRS=$build/fcitx5-addon/lib:/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/fcitx5
export XDG_DATA_DIRS=$build/fcitx5-addon/share:/usr/share
fcitx5_use_anthy
mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf"
printf 'Enabled=True\n' >"$XDG_CONFIG_HOME/fcitx5/conf/yamikaze.conf"

trayer_shown() { xdotool search --class trayer >/dev/null 2>&1; }

openbox >/dev/null 2>&1 &
pids+=($!)
poll wm_has_screen || fail "openbox did not take the screen"
xsetroot -solid '#2f4f6f'
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
poll trayer_shown || fail "the tray did not show"
fcitx5_start "$work/fcitx5.log" keyboard,anthy,xcb,xim,dbus,dbusfrontend,classicui,yamikaze \
  anthy,classicui,yamikaze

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
poll grep -qx '夜露死苦' "$work/field.txt" || fail "the field did not take 夜露死苦"
xdotool type --delay 80 ,kennkajoutou
xdotool key Return
poll grep -qx '夜露死苦、喧嘩上等' "$work/field.txt" || fail "the field did not take 夜露死苦、喧嘩上等"
# fcitx5's icon, the last in the tray at the screen's bottom right: its menu.
xdotool mousemove 748 428 click 3
sleep 1
import -window root docs/fcitx5-screenshot.png
