#!/usr/bin/env bash
# Writes natural Japanese prose for the benchmarks to the file named: the text
# of the Japanese manual pages of Debian's manpages-ja, without roff requests.
set -euo pipefail
out=$1
pages=(/usr/share/man/ja/man*/*.gz)
[ -e "${pages[0]}" ] || { echo "make_prose.sh: manpages-ja is not installed" >&2; exit 1; }
zcat "${pages[@]}" | grep -av "^[.']" | iconv -c -f UTF-8 -t UTF-8 > "$out"
