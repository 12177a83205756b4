#!/usr/bin/env bash
# A short, repeatable fuzz run for the test suite: FUZZER CORPUS RUNS.
# New inputs go to a scratch folder, so the committed seeds stay as they are; an input
# that fails is kept in fuzz-failures/ of the folder the test runs in.
set -uo pipefail
fuzzer=$1 corpus=$2 runs=$3
keep=$PWD/fuzz-failures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"
( cd "$work" && "$fuzzer" -seed=1 -runs="$runs" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/new" "$corpus" ) >"$work/log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/log"
  mkdir -p "$keep"
  for f in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$f" ] || continue
    cp "$f" "$keep/"
    echo "failing input kept as $keep/$(basename "$f")"
  done
  exit "$status"
fi
grep -E '^(INFO: seed|#[0-9]+.*(INITED|DONE)|Done )' "$work/log"
