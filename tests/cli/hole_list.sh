#!/bin/bash
# corvane --new FILE HOLE... and corvane --list FILE, driven as a script would.
source "$(dirname "$0")/common.bash" "$1"

"$corvane" --new p.gcs 10 2 A10 A2 A1 || fail "--new with holes"
cp p.gcs before.gcs
"$corvane" --list p.gcs > list.txt || fail "--list"
cmp -s p.gcs before.gcs || fail "--list changed the file"

tab=$'\t'
expected_header="序号${tab}工程名称${tab}检测单位${tab}孔号${tab}施工桩长${tab}检测桩长${tab}终孔深度${tab}砼样${tab}岩样${tab}标贯${tab}沉渣(cm)${tab}设计强度${tab}设计桩径${tab}桩顶标高${tab}开孔日期${tab}终孔日期${tab}比例尺${tab}编制${tab}校对"
[ "$(head -n 1 list.txt)" = "$expected_header" ] || fail "header: $(head -n 1 list.txt)"
[ "$(wc -l < list.txt)" -eq 6 ] || fail "expected 5 holes: $(cat list.txt)"
[ "$(tail -n +2 list.txt | cut -f1 | tr '\n' ' ')" = "1 2 3 4 5 " ] || fail "序号: $(cut -f1 list.txt)"
[ "$(tail -n +2 list.txt | cut -f4 | tr '\n' ' ')" = "2 10 A1 A2 A10 " ] || fail "孔号: $(cut -f4 list.txt)"
# Every hole added without copying: 1:100, nothing measured yet.
expected_row="2${tab}${tab}${tab}10${tab}0.00${tab}0.00${tab}0.00${tab}0${tab}0${tab}0${tab}0${tab}${tab}${tab}0.00${tab}${tab}${tab}1:100${tab}${tab}"
[ "$(sed -n 3p list.txt)" = "$expected_row" ] || fail "row: $(sed -n 3p list.txt | cat -A)"

# The file holds the renumbered order, 1:100 and the page count "1" as text.
stored=$(printf '%s\n' "select group_concat(孔号 || ':' || SX || ':' || 比例 || ':' || typeof(YS) || YS, ' ') from (select * from 桩号孔号表 order by SX);" | keyed p.gcs)
[ "$stored" = "2:1:100:text1 10:2:100:text1 A1:3:100:text1 A2:4:100:text1 A10:5:100:text1" ] || fail "stored: $stored"

# An empty project lists the header only.
"$corvane" --new empty.gcs || fail "--new without holes"
[ "$(("$corvane" --list empty.gcs) | wc -l)" -eq 1 ] || fail "empty project"

# Refusals leave nothing behind.
"$corvane" --new dup.gcs A B A 2> err.txt && fail "duplicate holes accepted"
[ -e dup.gcs ] && fail "a refused --new left a file"
grep -q "A已存在。" err.txt || fail "duplicate message: $(cat err.txt)"
"$corvane" --new p.gcs X 2> /dev/null && fail "--new overwrote a file"
cmp -s p.gcs before.gcs || fail "refused --new changed the file"
"$corvane" --list missing.gcs > out.txt 2> err.txt && fail "--list of a missing file succeeded"
[ -s out.txt ] && fail "--list of a missing file printed rows"
echo "not a project" > junk.gcs
"$corvane" --list junk.gcs > /dev/null 2>&1 && fail "--list of a non-project succeeded"
echo ok
