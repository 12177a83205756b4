#!/usr/bin/env bash
# corvane --check FILE: the findings of the proofreading one a line, exit 0 when nothing
# was found, 1 when something was, 2 when the project cannot be read; the file is never
# changed.
source "$(dirname "$0")/common.bash" "$1"
sql() { printf '%s\n' "$2" | keyed "$1" > /dev/null || fail "sql: $2"; }

# A project with two agreeing piles.
"$corvane" --new p.gcs ZK1 ZK2 || fail "--new"
sql p.gcs "UPDATE 桩号孔号表 SET 设计桩径='1.20', 施工桩长=25.5, 桩顶标高=-1.5, 设计强度='C30', 终孔深度=27;
INSERT INTO 检测桩表 (桩号, 孔1) VALUES ('1', 'ZK1'), ('2', 'ZK2');
INSERT INTO 施工资料表 (资料_桩号, 资料_桩径, 资料_施工桩长, 资料_检测顶标高, 资料_设计强度)
  VALUES ('1', '1.2', '25.5', '-1.5', 'C30'), ('2', '1.2', '25.5', '-1.5', 'C30');
INSERT INTO 结论表 (结论_桩号) VALUES ('1'), ('2');
INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度) VALUES ('ZK2', '砼样', 26.5, 26.8);"
before=$(md5sum < p.gcs)
out=$("$corvane" --check p.gcs); rc=$?
[ $rc -eq 0 ] || fail "agreeing project exit $rc: $out"
[ "$out" = "所有柱状图已校对！" ] || fail "agreeing project: $out"

# Findings of both stages, one a line.
sql p.gcs "UPDATE 取样标贯表 SET 底深度=27; INSERT INTO 结论表 (结论_桩号) VALUES ('9');"
out=$("$corvane" --check p.gcs); rc=$?
[ $rc -eq 1 ] || fail "findings exit $rc"
expected=$(printf '%s\n' "结论：多9，有误，请校对。" "ZK2取样或标贯深度有误(26.50～27.00)，请校对！")
[ "$out" = "$expected" ] || fail "findings: $out"
after=$(md5sum < p.gcs)
sql p.gcs "DELETE FROM 结论表 WHERE 结论_桩号='9'; UPDATE 取样标贯表 SET 底深度=26.8;"
"$corvane" --check p.gcs > /dev/null || fail "restored project"
# Only the writes of this script changed the file.
[ "$before" != "$after" ] || fail "test did not change the data"
md5_1=$(md5sum < p.gcs); "$corvane" --check p.gcs > /dev/null
[ "$(md5sum < p.gcs)" = "$md5_1" ] || fail "--check changed the file"

# A new project: nothing to check against.
"$corvane" --new empty.gcs || fail "--new empty"
out=$("$corvane" --check empty.gcs); rc=$?
[ $rc -eq 1 ] && [ "$out" = "请先完善施工资料！" ] || fail "empty project ($rc): $out"

# Files that cannot be read.
"$corvane" --check missing.gcs > out.txt 2> err.txt; rc=$?
[ $rc -eq 2 ] || fail "missing file exit $rc"
[ -s err.txt ] && [ ! -s out.txt ] || fail "missing file message"
head -c 4096 /dev/urandom > junk.gcs
"$corvane" --check junk.gcs > /dev/null 2>&1; [ $? -eq 2 ] || fail "junk file"
"$corvane" --check > /dev/null 2>&1; [ $? -eq 2 ] || fail "no file name"
# A project whose report tables cannot be read: the reason is an error, not a finding.
cp p.gcs broken.gcs && sql broken.gcs "DROP TABLE 结论表;"
"$corvane" --check broken.gcs > out.txt 2> err.txt; rc=$?
[ $rc -eq 2 ] || fail "unreadable tables exit $rc"
[ ! -s out.txt ] || fail "unreadable tables on standard output: $(cat out.txt)"
grep -q "资料校对未能读取工程数据" err.txt || fail "unreadable tables: $(cat err.txt)"
# The example project agrees with itself; one changed value shows as its line.
"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
out=$("$corvane" --check demo.gcs); rc=$?
[ $rc -eq 0 ] && [ "$out" = "所有柱状图已校对！" ] || fail "example project ($rc): $out"
sql demo.gcs "UPDATE 施工资料表 SET 资料_设计强度='C25' WHERE 资料_桩号='8#';"
out=$("$corvane" --check demo.gcs); rc=$?
[ $rc -eq 1 ] && [ "$out" = "8#设计强度有误（施工资料为“C25”，柱状图为“C30”），请校对！" ] || fail "changed example ($rc): $out"
exit 0
