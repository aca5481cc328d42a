#!/usr/bin/env bash
# Takes docs/ibus-screenshot.png: the ibus input method ヤミカゼ (当て字) in
# a GTK text field on a virtual X display, 夜露死苦 committed and 喧嘩上等
# shown in the preedit after Space. Run from the repository after `make test`
# (which builds the engine and the test fields): docs/ibus_screenshot.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
packaging/install-build-deps packaging/screenshot-deps.txt

if [ -z "${YAMIKAZE_ON_XVFB:-}" ]; then
  YAMIKAZE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 640x240x24 -dpi 96" "$0" "$@"
fi

source tests/e2e/desktop.sh
source tests/e2e/input_methods.sh
# A home of its own: nothing of the user's ibus settings is read or changed.
im_session_of_its_own
export IBUS_COMPONENT_PATH=$build/ibus/component:/usr/share/ibus/component
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-font-name=IPAGothic 16\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
openbox >/dev/null 2>&1 &
pids+=($!)
ibus_start "$work/ibus.log" yamikaze --cache=none

GTK_IM_MODULE=ibus "$build/bin/gtk_field" >/dev/null &
pids+=($!)
window=$(xdotool search --sync --name '^yamikaze-field-gtk$')
# The caption as a UTF-8 name (xdotool's is Latin-1 only).
xprop -id "$window" -f _NET_WM_NAME 8u -set _NET_WM_NAME 'ヤミカゼ (当て字) in a GTK text field'

sleep 1
xdotool windowactivate --sync "$window"
xdotool type --delay 50 yorosiku
xdotool key space Return
xdotool type --delay 50 kennkajoutou
xdotool key space
sleep 1
import -frame -window "$window" docs/ibus-screenshot.png
