#!/usr/bin/env bash
# The wasm engine's speed next to the native engine's, on the same 1 MB of
# prose from manpages-ja, three rounds taken in turn so that the machine's
# load falls on both alike. Run after `make bench` and `make web`:
#   bench/engine_speed.sh [native build] [web build]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build-bench}
web=${2:-build-web}
packaging/install-build-deps packaging/bench-deps.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench/make_prose_utf16.sh "$work/prose.utf16"

for round in 1 2 3; do
  echo "round $round"
  "$native/bin/engine_speed" native "$work/prose.utf16"
  node "$web/bin/engine_speed.js" wasm "$work/prose.utf16"
done
