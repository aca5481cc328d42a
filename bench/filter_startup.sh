#!/usr/bin/env bash
# yamikaze-convert's start-up: a one-line text (よろしく CR LF).
#
# First against `iconv -f UTF-8 -t UTF-16LE` on the same line: each one's
# whole-process CPU time (user + system, from wait4, so the exec, the dynamic
# loader and the page faults count) and its page faults, in $PAIRS pairs run
# in turn, the order alternating; the medians, and the median of the ratio
# pair by pair (goal: <= 1.3x). Set TASKSET_CORE to pin both to one core.
#
# Then UTF-8 against --encoding cp932, many runs in interleaved rounds (the
# best round is the least disturbed figure). Code page 932 reads its table
# from the program's own constant data, so it must start as fast as UTF-8.
# Usage: filter_startup.sh FILTER   (PAIRS, ROUNDS, RUNS per round from the environment)
set -euo pipefail
filter=$1
pairs=${PAIRS:-100} rounds=${ROUNDS:-10} runs=${RUNS:-100}
dir=$(mktemp -d "${TMPDIR:-/tmp}/yamikaze-startup-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
printf 'よろしく\r\n' > "$dir/utf8.txt"
printf '\x82\xe6\x82\xeb\x82\xb5\x82\xad\r\n' > "$dir/cp932.txt"

pin=()
if [ -n "${TASKSET_CORE:-}" ]; then pin=(taskset -c "$TASKSET_CORE"); fi
"${pin[@]}" /usr/bin/python3 - "$pairs" "$dir/utf8.txt" "$(command -v "$filter")" \
  "$(command -v iconv)" <<'EOF'
import os, statistics, sys

pairs, line, filter_path, iconv_path = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
commands = {"filter": [filter_path], "iconv": [iconv_path, "-f", "UTF-8", "-t", "UTF-16LE"]}

def run(command):
    """CPU seconds and minor page faults of one run, from its line to /dev/null."""
    source = os.open(line, os.O_RDONLY)
    sink = os.open(os.devnull, os.O_WRONLY)
    pid = os.posix_spawn(command[0], command, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, source, 0),
                                       (os.POSIX_SPAWN_DUP2, sink, 1)])
    os.close(source)
    os.close(sink)
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return usage.ru_utime + usage.ru_stime, usage.ru_minflt

times = {name: [] for name in commands}
faults = {name: [] for name in commands}
for i in range(pairs):
    order = ["filter", "iconv"] if i % 2 == 0 else ["iconv", "filter"]
    for name in order:
        seconds, minor = run(commands[name])
        times[name].append(seconds)
        faults[name].append(minor)
median = statistics.median
ratios = [f / i for f, i in zip(times["filter"], times["iconv"])]
print(f"\nFilter start-up against iconv -f UTF-8 -t UTF-16LE, one line, {pairs} pairs, medians:")
print("| program | CPU time (us) | page faults |\n|---|---|---|")
for name in commands:
    print(f"| {name} | {median(times[name]) * 1e6:.0f} | {median(faults[name]):.0f} |")
print(f"filter / iconv, pair by pair: {median(ratios):.2f}x (target <= 1.3x)")
EOF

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
