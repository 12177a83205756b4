#!/usr/bin/env bash
# Whole-process figures of corvane --report on the benchmark job of 200 piles x 2 holes x
# 2 log pages (800 log pages): wall seconds, CPU seconds, peak memory and the size of the
# .docx a log page. Usage, from the build's bin folder:
#   bash ../../bench/report.sh [RUNS]
# Each figure is the median of RUNS runs (default 3). The machine's load is printed first:
# quote it with the figures.
set -euo pipefail
runs=${1:-3}
bin=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/bench_report" --make "$work/p.gcs"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, median of $runs runs"
for ((i = 0; i < runs; i++)); do
  rm -f "$work/r.docx"
  /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$bin/corvane" --report "$work/p.gcs" "$work/r.docx" >/dev/null 2>&1
  echo "$(cat "$work/t") $(stat -c %s "$work/r.docx")"
done | sort -n | awk -v n="$runs" '
  { w[NR] = $1; c[NR] = $2 + $3; m[NR] = $4; s[NR] = $5 }
  END { i = int((n + 1) / 2)
        printf "--report 800 log pages (.docx)  %6.2f s wall %6.2f s cpu %7.1f MB peak %6.1f KB a log page\n",
               w[i], c[i], m[i] / 1024, s[i] / 1024 / 800 }'
