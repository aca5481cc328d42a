#!/usr/bin/env bash
# yamikaze-convert against iconv on the same files, side by side in one run:
# 100 MB of UTF-8 prose (the prose file repeated, whole lines) against
# `iconv -f UTF-8 -t UTF-16LE`, and the same prose in code page 932 against
# `iconv -f CP932 -t UTF-8`, each the best of $REPEATS interleaved runs (the
# machine is shared: best-of is the least disturbed figure); then the peak
# memory on the prose and on one kana run of 200 MB (カ repeated).
# Usage: filter_speed.sh FILTER PROSE
set -euo pipefail
filter=$1 prose=$2
repeats=${REPEATS:-5}
dir=$(mktemp -d "${TMPDIR:-/tmp}/yamikaze-filter-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
utf8=$dir/prose.txt cp932=$dir/prose-cp932.txt run=$dir/run.txt

: > "$utf8"
while [ "$(stat -c %s "$utf8")" -lt 100000000 ]; do cat "$prose" >> "$utf8"; done
head -c 100000000 "$utf8" | sed '$d' > "$dir/cut" && mv "$dir/cut" "$utf8"
iconv -c -f UTF-8 -t CP932 "$utf8" > "$cp932" || true  # the few characters code page 932 lacks are left out
yes カ | tr -d "\n" | head -c 200000001 > "$run" || true  # yes ends on a broken pipe

# Seconds (to the millisecond) and peak RSS in kB of one command, as "s kB".
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$dir/rss" "$@" > /dev/null
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(cat "$dir/rss")"
}

declare -A best rss
record() {  # record NAME COMMAND...: keeps the best time and the largest RSS
  local name=$1 ms kb
  shift
  read -r ms kb < <(measure "$@")
  if [ -z "${best[$name]:-}" ] || [ "$ms" -lt "${best[$name]}" ]; then best[$name]=$ms; fi
  if [ -z "${rss[$name]:-}" ] || [ "$kb" -gt "${rss[$name]}" ]; then rss[$name]=$kb; fi
}

for _ in $(seq "$repeats"); do
  record iconv-utf8 iconv -f UTF-8 -t UTF-16LE "$utf8"
  record filter-utf8 "$filter" "$utf8"
  record iconv-cp932 iconv -f CP932 -t UTF-8 "$cp932"
  record filter-cp932 "$filter" --encoding cp932 "$cp932"
done
record filter-run "$filter" "$run"

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }
awk -v u8="$(mb "$utf8")" -v sj="$(mb "$cp932")" -v rb="$(stat -c %s "$run")" \
    -v iu="${best[iconv-utf8]}" -v fu="${best[filter-utf8]}" -v ic="${best[iconv-cp932]}" \
    -v fc="${best[filter-cp932]}" -v ru="${rss[filter-utf8]}" -v rc="${rss[filter-cp932]}" \
    -v fr="${best[filter-run]}" -v rr="${rss[filter-run]}" -v n="$repeats" 'BEGIN {
  printf "\nFilter against iconv, best of %d interleaved runs:\n", n
  printf "| input | iconv s | filter s | filter / iconv | target | filter peak RSS |\n|---|---|---|---|---|---|\n"
  printf "| prose, UTF-8, %s MB (iconv -f UTF-8 -t UTF-16LE) | %.3f | %.3f | %.2fx | <= 1.5x | %.1f MB (< 64 MB) |\n", u8, iu / 1000, fu / 1000, fu / iu, ru / 1024
  printf "| prose, code page 932, %s MB (iconv -f CP932 -t UTF-8) | %.3f | %.3f | %.2fx | <= 1.5x | %.1f MB |\n", sj, ic / 1000, fc / 1000, fc / ic, rc / 1024
  printf "One kana run of %.0f MB (カ repeated): %.2f s, peak RSS %.0f MB = %.2f bytes per input byte (target <= 3)\n", rb / 1e6, fr / 1000, rr / 1024, rr * 1024 / rb
}'
