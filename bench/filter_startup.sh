#!/usr/bin/env bash
# yamikaze-convert's start-up: a one-line text, run many times, with UTF-8
# and with --encoding cp932, in interleaved rounds (the machine is shared:
# the best round is the least disturbed figure). Code page 932 reads its
# table from the program's own constant data, so it must start as fast as
# UTF-8 does.
# Usage: filter_startup.sh FILTER   (ROUNDS, RUNS per round from the environment)
set -euo pipefail
filter=$1
rounds=${ROUNDS:-10} runs=${RUNS:-100}
dir=$(mktemp -d "${TMPDIR:-/tmp}/yamikaze-startup-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
printf 'よろしく\r\n' > "$dir/utf8.txt"
printf '\x82\xe6\x82\xeb\x82\xb5\x82\xad\r\n' > "$dir/cp932.txt"

# Microseconds for $runs starts of one command.
round() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$@" > /dev/null; done
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 / runs ))
}

best_utf8='' best_cp932=''
for _ in $(seq "$rounds"); do
  u=$(round "$filter" "$dir/utf8.txt")
  c=$(round "$filter" --encoding cp932 "$dir/cp932.txt")
  if [ -z "$best_utf8" ] || [ "$u" -lt "$best_utf8" ]; then best_utf8=$u; fi
  if [ -z "$best_cp932" ] || [ "$c" -lt "$best_cp932" ]; then best_cp932=$c; fi
done
awk -v u="$best_utf8" -v c="$best_cp932" -v r="$rounds" -v n="$runs" 'BEGIN {
  printf "\nFilter start-up on one line, best of %d rounds of %d runs:\n", r, n
  printf "| input | us per run |\n|---|---|\n| UTF-8 | %d |\n| --encoding cp932 | %d |\n", u, c
  printf "cp932 / UTF-8: %.2fx (target <= 1.0x within the noise)\n", c / u
}'
