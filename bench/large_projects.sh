#!/usr/bin/env bash
# Whole-process figures of the corvane program on large projects, with the peer drawing
# the same number of PNG pages in the same run. Usage, from the build's bin folder:
#   bash ../../bench/large_projects.sh [RUNS]
# Each figure is the median of RUNS runs (default 3) of /usr/bin/time: wall seconds, CPU
# seconds and peak memory. The machine's load is printed first: quote it with the figures.
set -euo pipefail
runs=${1:-3}
here=$(cd "$(dirname "$0")" && pwd)
bin=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/bench_large_projects" --make "$work/p2000.gcs" 2000
"$bin/bench_large_projects" --make "$work/p2000n.gcs" 2000 --no-indexes
"$bin/bench_large_projects" --make "$work/p10000.gcs" 10000
"$bin/bench_large_projects" --make "$work/p200.gcs" 200
"$bin/bench_large_projects" --make "$work/p10000n.gcs" 10000 --no-indexes

# The first 50 holes of 2 pages: 100 pages.
# awk reads the whole list so that the program never meets a closed pipe.
holes=$("$bin/corvane" --list "$work/p2000.gcs" | awk -F'\t' 'NR > 1 && $7 < 37 && n < 50 { print $4; n++ }')

figure() {  # name, command...
  local name=$1
  shift
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" "$work/out.pdf"
    /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$@" >/dev/null
    cat "$work/t"
  done | sort -n | awk -v name="$name" -v n="$runs" '
    { w[NR] = $1; c[NR] = $2 + $3; m[NR] = $4 }
    END { i = int((n + 1) / 2); printf "%-34s %8.2f s wall %8.2f s cpu %7.1f MB\n", name, w[i], c[i], m[i] / 1024 }'
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, median of $runs runs"
figure "--list 2000 holes" "$bin/corvane" --list "$work/p2000.gcs"
figure "--list 2000 holes, no indexes" "$bin/corvane" --list "$work/p2000n.gcs"
# shellcheck disable=SC2086
figure "--export-png 100 pages" "$bin/corvane" --export-png "$work/out" "$work/p2000.gcs" $holes
figure "peer: 100 pages with matplotlib" /usr/bin/python3 "$here/peer/draw_page.py" "$work/out" 100
figure "--export-png 2000 holes" "$bin/corvane" --export-png "$work/out" "$work/p2000.gcs"
figure "--export-svg 2000 holes" "$bin/corvane" --export-svg "$work/out" "$work/p2000.gcs"
figure "--export-svg 2000 holes, no indexes" "$bin/corvane" --export-svg "$work/out" "$work/p2000n.gcs"
figure "--export-svg 10000 holes" "$bin/corvane" --export-svg "$work/out" "$work/p10000.gcs"
# The size a sheet of the PDF the last run left.
sheets() {  # name
  local pages bytes
  pages=$(pdfinfo "$work/out.pdf" | awk '/^Pages:/ { print $2 }')
  bytes=$(stat -c %s "$work/out.pdf")
  awk -v name="$1" -v p="$pages" -v b="$bytes" \
    'BEGIN { printf "%-34s %8.1f KB a sheet, %d sheets, %.1f MB\n", name, b / 1024 / p, p, b / 1048576 }'
}
figure "--export-pdf 200 holes" "$bin/corvane" --export-pdf "$work/out.pdf" "$work/p200.gcs"
sheets "  its PDF"
figure "--export-pdf 2000 holes" "$bin/corvane" --export-pdf "$work/out.pdf" "$work/p2000.gcs"
sheets "  its PDF"
figure "--export-pdf 10000 holes" "$bin/corvane" --export-pdf "$work/out.pdf" "$work/p10000.gcs"
sheets "  its PDF"
# Files made by other programs: without the hole-number indexes, opened read-only.
figure "--export-svg 1 of 10000 holes, no indexes" "$bin/corvane" --export-svg "$work/out" "$work/p10000n.gcs" ZK5000
figure "--export-svg 2000 holes, no indexes" "$bin/corvane" --export-svg "$work/out" "$work/p2000n.gcs"
figure "--export-svg 10000 holes, no indexes" "$bin/corvane" --export-svg "$work/out" "$work/p10000n.gcs"
figure "--export-png 10000 holes, no indexes" "$bin/corvane" --export-png "$work/out" "$work/p10000n.gcs"
figure "--export-pdf 10000 holes, no indexes" "$bin/corvane" --export-pdf "$work/out.pdf" "$work/p10000n.gcs"
