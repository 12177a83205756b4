#!/usr/bin/env bash
# Runs the fuzz targets long: scripts/fuzz.sh [SECONDS [TARGET...]]
# Each target (all when none is named: description, hole_order, numbers, gbk, picture,
# spreadsheet, project_file) runs SECONDS (default 600) from its committed seeds plus
# what earlier runs found (kept in CHECKED_DIR/fuzz-corpus/<target>). A failing input is
# written to CHECKED_DIR/fuzz-failures/; the script ends non-zero when any target failed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
CHECKED_DIR=${CHECKED_DIR:-build-asan}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=()
  for f in fuzz/*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" = fuzz_support ] || targets+=("$name")
  done
fi
build=(--target)
for t in "${targets[@]}"; do build+=("fuzz_$t"); done
CHECKED_DIR=$CHECKED_DIR scripts/build-checked.sh "${build[@]}" || exit 1

root=$PWD
failed=0
mkdir -p "$CHECKED_DIR/fuzz-failures"
for t in "${targets[@]}"; do
  corpus="$CHECKED_DIR/fuzz-corpus/$t"
  mkdir -p "$corpus"
  log="$CHECKED_DIR/fuzz-$t.log"
  echo "== $t: $seconds s"
  ( export QT_QPA_PLATFORM=offscreen
    "$root/$CHECKED_DIR/fuzz-bin/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$root/$CHECKED_DIR/fuzz-failures/$t-" \
      "$corpus" "fuzz/corpus/$t" ) >"$log" 2>&1
  status=$?
  grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units)' "$log" | head -n 2
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "== $t FAILED (exit $status), see $log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz: rule broken|.*runtime error)' "$log" | head -n 5
  fi
done
exit "$failed"
