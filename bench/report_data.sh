#!/usr/bin/env bash
# Whole-process figures of corvane --strength and --check on projects of 1,000 and 5,000
# piles of two holes (bench_report_data --make): 30 layers and 10 samples a hole, the same
# without the hole-number indexes, and small holes (2 layers, 3 samples). Usage, from the
# build's bin folder:
#   bash ../../bench/report_data.sh [RUNS]
# Each figure is the median of RUNS runs (default 3) of /usr/bin/time: wall seconds, CPU
# seconds and peak memory; then the growth from 1,000 to 5,000 piles (wall and CPU). The
# machine's load is printed first: quote it with the figures.
set -euo pipefail
runs=${1:-3}
bin=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for piles in 1000 5000; do
  "$bin/bench_report_data" --make "$work/full$piles.gcs" "$piles"
  "$bin/bench_report_data" --make "$work/plain$piles.gcs" "$piles" --no-indexes
  "$bin/bench_report_data" --make "$work/small$piles.gcs" "$piles" 2 3
done

# Prints "wall cpu MB" of the median run (by wall time). --check exits 1 on the
# deliberate disagreements of these projects.
measure() {
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$@" >/dev/null || [ $? -eq 1 ]
    tail -n 1 "$work/t"  # after the note of a non-zero exit
  done | sort -n | awk -v n="$runs" '
    { w[NR] = $1; c[NR] = $2 + $3; m[NR] = $4 }
    END { i = int((n + 1) / 2); printf "%.2f %.2f %.1f\n", w[i], c[i], m[i] / 1024 }'
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, median of $runs runs"
printf "%-34s %10s %10s %9s\n" "" "wall s" "cpu s" "peak MB"
for kind in full plain small; do
  for command in --strength --check; do
    read -r w1 c1 m1 < <(measure "$bin/corvane" "$command" "$work/${kind}1000.gcs")
    read -r w5 c5 m5 < <(measure "$bin/corvane" "$command" "$work/${kind}5000.gcs")
    printf "%-34s %10s %10s %9s\n" "$command $kind 1000 piles" "$w1" "$c1" "$m1" \
      "$command $kind 5000 piles" "$w5" "$c5" "$m5"
    awk -v w1="$w1" -v w5="$w5" -v c1="$c1" -v c5="$c5" -v name="$command $kind 5000/1000" \
      'BEGIN { printf "%-34s %9.1fx %9.1fx\n", name, w5 / w1, c5 / c1 }'
  done
done
