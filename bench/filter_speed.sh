#!/usr/bin/env bash
# yamikaze-convert against iconv on the same files, side by side in one run:
# 100 MB of UTF-8 prose (the prose file repeated, whole lines) against
# `iconv -f UTF-8 -t UTF-16LE`, and the same prose in code page 932, EUC-JP,
# ISO-2022-JP and UTF-16 against iconv from each to UTF-8, the filter (into
# UTF-8 from those it only reads) on 1, 2, 4 and 8 jobs and on its
# default (the cores it may use), each the best and the median of $REPEATS
# interleaved runs (the machine is shared: best-of is the least disturbed
# figure, the median the usual one); all of it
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
eucjp=$dir/prose-euc-jp.txt iso2022jp=$dir/prose-iso-2022-jp.txt utf16=$dir/prose-utf-16.txt

: > "$utf8"
while [ "$(stat -c %s "$utf8")" -lt 100000000 ]; do cat "$prose" >> "$utf8"; done
head -c 100000000 "$utf8" | sed '$d' > "$dir/cut" && mv "$dir/cut" "$utf8"
iconv -c -f UTF-8 -t CP932 "$utf8" > "$cp932" || true  # the few characters code page 932 lacks are left out
# EUC-JP without the JIS X 0212 characters iconv writes for a few (the
# window cannot read them either), ISO-2022-JP from it (its lines end back in
# ASCII, as iconv writes them), UTF-16 with its mark.
iconv -c -f UTF-8 -t EUC-JP "$utf8" | LC_ALL=C sed 's/\x8f[\xa1-\xfe][\xa1-\xfe]//g' > "$eucjp" || true
iconv -c -f EUC-JP -t ISO-2022-JP "$eucjp" > "$iso2022jp" || true
iconv -f UTF-8 -t UTF-16 "$utf8" > "$utf16"
yes カ | tr -d "\n" | head -c 200000001 > "$run" || true  # yes ends on a broken pipe

# Seconds (to the millisecond) and peak RSS in kB of one command, as "s kB".
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$dir/rss" "$@" > /dev/null
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(cat "$dir/rss")"
}

declare -A best rss times
record() {  # record NAME COMMAND...: keeps every time, the best and the largest RSS
  local name=$1 ms kb
  shift
  read -r ms kb < <(measure "$@")
  times[$name]+="$ms "
  if [ -z "${best[$name]:-}" ] || [ "$ms" -lt "${best[$name]}" ]; then best[$name]=$ms; fi
  if [ -z "${rss[$name]:-}" ] || [ "$kb" -gt "${rss[$name]}" ]; then rss[$name]=$kb; fi
}

median() {  # median NAME: the median of its times
  tr ' ' '\n' <<< "${times[$1]}" | sed '/^$/d' | sort -n |
    awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

jobs=(1 2 4 8 default)
jobs_option() { [ "$1" = default ] || echo "--jobs $1"; }

# Each input: its file, iconv's encodings, the filter's options, its label.
inputs=(utf8 cp932 eucjp iso2022jp utf16)
declare -A file=([utf8]=$utf8 [cp932]=$cp932 [eucjp]=$eucjp [iso2022jp]=$iso2022jp [utf16]=$utf16)
declare -A iconv_args=([utf8]="-f UTF-8 -t UTF-16LE" [cp932]="-f CP932 -t UTF-8"
                       [eucjp]="-f EUC-JP -t UTF-8" [iso2022jp]="-f ISO-2022-JP -t UTF-8"
                       [utf16]="-f UTF-16 -t UTF-8")
declare -A filter_args=([utf8]="" [cp932]="--encoding cp932" [eucjp]="-f euc-jp"
                        [iso2022jp]="-f iso-2022-jp" [utf16]="-f utf-16")
declare -A label=([utf8]="UTF-8" [cp932]="code page 932" [eucjp]="EUC-JP"
                  [iso2022jp]="ISO-2022-JP" [utf16]="UTF-16")

# One side-by-side section: PLACE (a label) and the prefix that pins the cores.
section() {
  local place=$1 pin=("${@:2}") j enc
  for _ in $(seq "$repeats"); do
    for enc in "${inputs[@]}"; do
      # shellcheck disable=SC2086  # the options are several words or none
      record "$place iconv-$enc" "${pin[@]}" iconv ${iconv_args[$enc]} "${file[$enc]}"
      for j in "${jobs[@]}"; do
        # shellcheck disable=SC2046,SC2086
        record "$place filter-$enc $j" "${pin[@]}" "$filter" ${filter_args[$enc]} \
          $(jobs_option "$j") "${file[$enc]}"
      done
    done
  done
  printf '\nFilter against iconv, %s, best and median of %d interleaved runs:\n' "$place" "$repeats"
  printf '| input | iconv s | jobs | filter s | filter / iconv | median filter / iconv | target | filter peak RSS |\n|---|---|---|---|---|---|---|---|\n'
  local line target
  for enc in "${inputs[@]}"; do
    line="prose, ${label[$enc]}, $(mb "${file[$enc]}") MB (iconv ${iconv_args[$enc]})"
    for j in "${jobs[@]}"; do
      case $enc:$j in
        utf8:1) target='<= 1.0x' ;; *:1) target='<= 1.5x' ;; *:4) target='<= 0.5x' ;;
        *:8) target='RSS < 64 MB' ;; *) target='' ;;
      esac
      awk -v l="$line" -v i="${best[$place iconv-$enc]}" -v f="${best[$place filter-$enc $j]}" \
          -v mi="$(median "$place iconv-$enc")" -v mf="$(median "$place filter-$enc $j")" \
          -v r="${rss[$place filter-$enc $j]}" -v j="$j" -v t="$target" \
          'BEGIN { printf "| %s | %.3f | %s | %.3f | %.2fx | %.2fx | %s | %.1f MB |\n", l, i / 1000, j, f / 1000, f / i, mf / mi, t, r / 1024 }'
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
