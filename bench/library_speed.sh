#!/usr/bin/env bash
# The engine through each of its ways in, on the same 1 MB of prose from
# manpages-ja as engine_speed.sh: the native engine (engine.h), the shared
# library's C interface in UTF-16 and in UTF-8, the wasm engine under node
# (engine_speed.js) and the npm package's convert over it, under node and in
# headless Chromium (npm_speed_browser.py, with Debian's python3 for its
# selenium); three rounds taken in turn so that the machine's load falls on all
# alike. Run after `make bench` and `make web`:
#   bench/library_speed.sh [native build] [web build]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build-bench}
web=${2:-build-web}
packaging/install-build-deps packaging/bench-deps.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/make_prose_utf16.sh "$work/prose.utf16"
iconv -f UTF-16LE -t UTF-8 "$work/prose.utf16" > "$work/prose.utf8"

for round in 1 2 3; do
  echo "round $round"
  "$native/bin/engine_speed" native "$work/prose.utf16"
  "$native/bin/library_speed" "$work/prose.utf16" "$work/prose.utf8"
  node "$web/bin/engine_speed.js" wasm "$work/prose.utf16"
  node bench/npm_speed.mjs "$web/npm" "$work/prose.utf16"
  /usr/bin/python3 bench/npm_speed_browser.py "$web" "$work/prose.utf16"
done
