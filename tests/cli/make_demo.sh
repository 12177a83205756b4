#!/bin/bash
# corvane --make-demo FILE: the example project, listed back, never overwriting a file.
source "$(dirname "$0")/common.bash" "$1"

"$corvane" --make-demo demo.gcs > out.txt || fail "--make-demo"
"$corvane" --list demo.gcs > list.txt || fail "--list of the demo"
holes=$(tail -n +2 list.txt | cut -f4 | tr '\n' ' ')
[ "$holes" = "1#-1 1#-2 2# 5#-1 5#-2 8# 12-1 12-2 12-3 15# 21#-1 21#-2 30# " ] || fail "holes: $holes"
# Every hole has its header and concrete cores; one hole is drawn at 1:200.
tail -n +2 list.txt | awk -F'\t' '$2 == "" || $5 == "0.00" || $7 == "0" || $12 == "" { bad = 1 } END { exit bad }' \
  || fail "incomplete hole: $(cat list.txt)"
[ "$(tail -n +2 list.txt | cut -f17 | grep -c '1:200')" -eq 1 ] || fail "scale 1:200"

cp demo.gcs before.gcs
"$corvane" --make-demo demo.gcs 2> err.txt && fail "overwrote an existing file"
cmp -s demo.gcs before.gcs || fail "existing file changed"
grep -q 'not overwritten' err.txt || fail "message: $(cat err.txt)"
"$corvane" --make-demo 2> /dev/null; [ $? -eq 2 ] || fail "missing file name"
exit 0
