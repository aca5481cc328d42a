#!/usr/bin/env bash
# Peak memory and time of the filter converting 100 MB of UTF-8 prose (the
# prose file repeated), as /usr/bin/time measures them.
set -euo pipefail
filter=$1 prose=$2
dir=$(dirname "$prose")
input=$dir/filter-100MB.txt
trap 'rm -f "$input" "$dir/filter-100MB.out"' EXIT
: > "$input"
while [ "$(stat -c %s "$input")" -lt 100000000 ]; do cat "$prose" >> "$input"; done
truncate -s 100000000 "$input"
iconv -c -f UTF-8 -t UTF-8 "$input" > "$input.valid" && mv "$input.valid" "$input"  # the cut may split a character
/usr/bin/time -f '%M %e' -o "$dir/filter-time.txt" "$filter" < "$input" > "$dir/filter-100MB.out"
read -r rss seconds < "$dir/filter-time.txt"
bytes=$(stat -c %s "$input")
awk -v rss="$rss" -v s="$seconds" -v b="$bytes" 'BEGIN {
  printf "\nFilter on %.0f MB of UTF-8 prose: peak RSS %.1f MB (target < 64 MB), %.2f s, %.0f MB/s\n", b / 1e6, rss / 1024, s, b / 1e6 / s }'
