#!/usr/bin/env bash
# Writes the first 1 MB of the benchmarks' prose (make_prose.sh) in UTF-16LE
# to the file named: 524,288 code units, the size the engine's benchmark
# calls 1 MB. engine_speed.sh and library_speed.sh measure on it.
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/make_prose.sh" "$work/prose.txt"
iconv -f UTF-8 -t UTF-16LE "$work/prose.txt" > "$work/all.utf16"
head -c 1048576 "$work/all.utf16" > "$out"
