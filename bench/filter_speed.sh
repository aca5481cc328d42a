#!/usr/bin/env bash
# yamikaze-convert against iconv on the same files, side by side in one run:
# 100 MB of UTF-8 prose (the prose file repeated, whole lines) against
# `iconv -f UTF-8 -t UTF-16LE`, and the same prose in code page 932 against
# `iconv -f CP932 -t UTF-8`, the filter on 1, 2, 4 and 8 jobs and on its
# default (the cores it may use), each the best of $REPEATS interleaved runs
# (the machine is shared: best-of is the least disturbed figure); all of it
# on every core, then on two (`taskset -c $TWO_CORES`, by default 0,1, iconv
# too). Then the peak
# memory on one kana run of 200 MB (カ repeated), and on endless input (`yes
# よろしく`, cut after 100 MB and after 2 GB: flat memory is the same figure).
# Usage: filter_speed.sh FILTER PROSE
set -euo pipefail
filter=$1 prose=$2
repeats=${REPEATS:-5}
two_cores=${TWO_CORES:-0,1}  # the two cores of the second round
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

jobs=(1 2 4 8 default)
jobs_option() { [ "$1" = default ] || echo "--jobs $1"; }

# One side-by-side section: PLACE (a label) and the prefix that pins the cores.
section() {
  local place=$1 pin=("${@:2}") j
  for _ in $(seq "$repeats"); do
    record "$place iconv-utf8" "${pin[@]}" iconv -f UTF-8 -t UTF-16LE "$utf8"
    for j in "${jobs[@]}"; do
      # shellcheck disable=SC2046  # the option is two words or none
      record "$place filter-utf8 $j" "${pin[@]}" "$filter" $(jobs_option "$j") "$utf8"
    done
    record "$place iconv-cp932" "${pin[@]}" iconv -f CP932 -t UTF-8 "$cp932"
    for j in "${jobs[@]}"; do
      # shellcheck disable=SC2046
      record "$place filter-cp932 $j" "${pin[@]}" "$filter" --encoding cp932 $(jobs_option "$j") "$cp932"
    done
  done
  printf '\nFilter against iconv, %s, best of %d interleaved runs:\n' "$place" "$repeats"
  printf '| input | iconv s | jobs | filter s | filter / iconv | target | filter peak RSS |\n|---|---|---|---|---|---|---|\n'
  local enc label target
  for enc in utf8 cp932; do
    if [ "$enc" = utf8 ]; then label="prose, UTF-8, $(mb "$utf8") MB (iconv -f UTF-8 -t UTF-16LE)"
    else label="prose, code page 932, $(mb "$cp932") MB (iconv -f CP932 -t UTF-8)"; fi
    for j in "${jobs[@]}"; do
      case $j in 1) target='<= 1.5x' ;; 4) target='<= 0.5x' ;; 8) target='RSS < 64 MB' ;; *) target='' ;; esac
      awk -v l="$label" -v i="${best[$place iconv-$enc]}" -v f="${best[$place filter-$enc $j]}" \
          -v r="${rss[$place filter-$enc $j]}" -v j="$j" -v t="$target" \
          'BEGIN { printf "| %s | %.3f | %s | %.3f | %.2fx | %s | %.1f MB |\n", l, i / 1000, j, f / 1000, f / i, t, r / 1024 }'
    done
  done
}

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1e6 }'; }

section "on all $(nproc) cores"
section "on 2 cores (taskset -c $two_cores)" taskset -c "$two_cores"

record filter-run "$filter" "$run"
awk -v rb="$(stat -c %s "$run")" -v fr="${best[filter-run]}" -v rr="${rss[filter-run]}" 'BEGIN {
  printf "\nOne kana run of %.0f MB (カ repeated): %.2f s, peak RSS %.0f MB = %.2f bytes per input byte (target <= 3)\n", rb / 1e6, fr / 1000, rr / 1024, rr * 1024 / rb
}'

# Endless input: the peak RSS after 100 MB and after 2 GB of `yes よろしく`
# (13 bytes a line), and the seconds 2 GB took; time's RSS is that of the
# largest process of the pipeline, the filter.
printf '\nEndless input (yes よろしく), peak RSS:\n| jobs | after 100 MB | after 2 GB | 2 GB in |\n|---|---|---|---|\n'
for j in 1 8 default; do
  for lines in 7692307 153846153; do
    # shellcheck disable=SC2046
    read -r ms kb[$lines] < <(measure bash -c \
      "yes よろしく | head -n $lines | \"\$0\" $(jobs_option "$j")" "$filter")
  done
  awk -v j="$j" -v a="${kb[7692307]}" -v b="${kb[153846153]}" -v s="$ms" \
      'BEGIN { printf "| %s | %.1f MB | %.1f MB | %.2f s |\n", j, a / 1024, b / 1024, s / 1000 }'
done
