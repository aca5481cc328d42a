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
  YAMIKAZE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 640x240x24 -dpi 96" dbus-run-session -- "$0" "$@"
fi

# A home of its own: nothing of the user's ibus settings is read or changed.
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache NO_AT_BRIDGE=1
export PATH=/usr/bin:$PATH
export IBUS_COMPONENT_PATH=$build/ibus/component:/usr/share/ibus/component
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-font-name=IPAGothic 16\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
gsettings set org.freedesktop.ibus.general preload-engines "['yamikaze']"
openbox >/dev/null 2>&1 &
ibus-daemon --xim --replace --panel=disable --cache=none >/dev/null 2>&1 &
daemon=$!
trap 'kill $daemon $field 2>/dev/null || true; rm -rf "$home"' EXIT
# `ibus engine NAME` exits 1 even when it has worked: ask which is in force.
until ibus engine yamikaze >/dev/null 2>&1 || [ "$(ibus engine 2>/dev/null)" = yamikaze ]; do sleep 0.2; done

GTK_IM_MODULE=ibus "$build/bin/gtk_field" >/dev/null &
field=$!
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
