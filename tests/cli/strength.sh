#!/bin/bash
# corvane --strength FILE [PILE...]: depth groups, averages and representative values of
# the tested piles, read only.
source "$(dirname "$0")/common.bash" "$1"

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
cp demo.gcs before.gcs
"$corvane" --strength demo.gcs > all.txt 2> err.txt || fail "--strength: $(cat err.txt)"
cmp -s demo.gcs before.gcs || fail "the project file changed"
[ "$(head -n 1 all.txt)" = "$(printf '桩号\t深度(m)\t样数\t平均值(MPa)')" ] || fail "header: $(head -n 1 all.txt)"

# Every pile of the example, in table order, ends with a representative value.
piles=$(awk -F'\t' '$2 == "代表值" { printf "%s ", $1 }' all.txt)
[ "$piles" = "1# 2# 5# 8# 12# 15# 21# 30# " ] || fail "piles: $piles"
awk -F'\t' 'NR > 1 && $2 == "代表值" && ($3 != "" || $4 !~ /^[0-9]+(\.[0-9]+)?$/) { bad = 1 } END { exit bad }' all.txt \
  || fail "representative values: $(cat all.txt)"
# Group lines: a two-decimal depth, a count, an average; some group holds samples of
# several holes.
awk -F'\t' 'NR > 1 && $2 != "代表值" && ($2 !~ /^[0-9]+\.[0-9][0-9]$/ || $3 !~ /^[1-9]$/ || $4 == "") { bad = 1 } END { exit bad }' all.txt \
  || fail "group lines: $(cat all.txt)"
# The example samples the holes of a pile at matching depths, one row a test group: every
# depth group of a pile holds one sample from each of its holes, and the representative
# value is one of the pile's group averages.
for pile in 1#:2 2#:1 5#:2 8#:1 12#:3 15#:1 21#:2 30#:1; do
  name=${pile%:*} holes=${pile#*:}
  awk -F'\t' -v p="$name" -v n="$holes" '$1 == p && $2 != "代表值" { groups++; if ($3 != n) bad = 1 }
    END { exit bad || groups < 3 }' all.txt || fail "groups of $name: $(grep "^$name	" all.txt)"
  awk -F'\t' -v p="$name" '$1 == p && $2 != "代表值" { avg[$4] = 1 } $1 == p && $2 == "代表值" { rep = $4 }
    END { exit !(rep in avg) }' all.txt || fail "representative of $name: $(grep "^$name	" all.txt)"
done

# A named pile prints the same lines as in the whole list.
"$corvane" --strength demo.gcs 12# > one.txt || fail "--strength of one pile"
[ "$(tail -n +2 one.txt)" = "$(grep '^12#' all.txt)" ] || fail "one pile: $(cat one.txt)"

"$corvane" --strength demo.gcs 99# > /dev/null 2> err.txt && fail "unknown pile accepted"
grep -q '未找到99#钻孔。' err.txt || fail "unknown pile message: $(cat err.txt)"
"$corvane" --new empty.gcs A > /dev/null || fail "--new"
"$corvane" --strength empty.gcs > /dev/null 2> err.txt && fail "project without piles accepted"
grep -q '请先把全部钻孔划归相应桩号。' err.txt || fail "no piles message: $(cat err.txt)"
"$corvane" --strength 2> /dev/null; [ $? -eq 2 ] || fail "missing file name"
exit 0
