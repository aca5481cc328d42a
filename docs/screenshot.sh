#!/usr/bin/env bash
# Takes docs/screenshot.png: the program on a virtual X display, a text pasted
# into the input box and converted with Enter. Run from the repository after
# `make build`: docs/screenshot.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
packaging/install-build-deps packaging/screenshot-deps.txt

if [ -z "${YAMIKAZE_ON_XVFB:-}" ]; then
  YAMIKAZE_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 800x400x24 -dpi 96" "$0" "$@"
fi

openbox >/dev/null 2>&1 &
sleep 1
"$build/bin/yamikaze" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

window=$(xdotool search --sync --name 'ヤミカゼ')
sleep 1
xdotool windowactivate --sync "$window"
printf 'よろしく、ミルキーです。\nケンカジョウトウ！しちしょうほうこく' | xclip -selection clipboard
xdotool key ctrl+v Return
sleep 1
import -frame -window "$window" docs/screenshot.png
