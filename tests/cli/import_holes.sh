#!/usr/bin/env bash
# corvane --import TARGET SOURCE [HOLE...]: the example project copied into a new project
# lists and draws the same; taken numbers are renamed; bad sources, unknown holes and a
# locked target are refused without changing anything; the source is only read.
source "$(dirname "$0")/common.bash" "$1"
export CORVANE_PROJECT_KEY=cli-import-key

"$corvane" --make-demo demo.gcs >/dev/null || fail "--make-demo"
"$corvane" --new copy.gcs || fail "--new"
source_sum=$(sha256sum < demo.gcs)

# Every hole, in hole order, under its own number.
"$corvane" --import copy.gcs demo.gcs > out.txt 2> err.txt || fail "--import: $(cat err.txt)"
"$corvane" --list demo.gcs > demo.list || fail "--list demo"
"$corvane" --list copy.gcs > copy.list || fail "--list copy"
[ "$(cat out.txt)" = "$(tail -n +2 demo.list | cut -f4)" ] || fail "printed holes: $(cat out.txt)"
[ ! -s err.txt ] || fail "messages for new numbers: $(cat err.txt)"
diff demo.list copy.list > /dev/null || fail "hole lists differ: $(diff demo.list copy.list)"

# The same pages: layers, samples, tests, page counts and page labels.
"$corvane" --export-svg demo.svg demo.gcs > /dev/null || fail "export demo"
"$corvane" --export-svg copy.svg copy.gcs > /dev/null || fail "export copy"
[ "$(ls demo.svg | wc -l)" -gt "$(tail -n +2 demo.list | wc -l)" ] || fail "too few pages: $(ls demo.svg)"
diff -r demo.svg copy.svg > /dev/null || fail "pages differ: $(diff -rq demo.svg copy.svg)"

# Again: taken numbers get 重复 and one counter through the import; the warnings go to
# standard error.
"$corvane" --import copy.gcs demo.gcs 1#-2 8# > out.txt 2> err.txt || fail "second import"
[ "$(cat out.txt)" = "1#-2 -> 1#-2重复1
8# -> 8#重复2" ] || fail "renamed: $(cat out.txt)"
grep -q '1#-2已存在。' err.txt || fail "warning: $(cat err.txt)"
"$corvane" --list copy.gcs | cut -f4 | grep -qx '8#重复2' || fail "renamed hole not saved"

# Refusals leave the target as it was.
target_sum=$(sha256sum < copy.gcs)
if "$corvane" --import copy.gcs demo.gcs 8# ZK404 2> err.txt; then fail "unknown hole accepted"; fi
grep -q 'ZK404' err.txt || fail "unknown hole not named: $(cat err.txt)"
printf 'not a project' > junk.gcs
cp demo.gcs DEMO.GCS
head -c 20000 demo.gcs > cut.gcs
mkfifo pipe.gcs
# Each refusal says why.
for case in "junk.gcs:文件不是钻芯数据文件" "DEMO.GCS:扩展名不是gcs" "cut.gcs:工程文件已损坏" \
            "missing.gcs:文件不存在" "copy.gcs:当前打开的工程" "pipe.gcs:不是普通文件"; do
  bad=${case%%:*}
  if timeout 20 "$corvane" --import copy.gcs "$bad" 2> err.txt; then fail "source $bad accepted"; fi
  grep -q "无法打开数据库!（.*${case#*:}" err.txt || fail "message for $bad: $(cat err.txt)"
done
CORVANE_PROJECT_KEY=another-key "$corvane" --new other-key.gcs || fail "--new with another key"
if "$corvane" --import copy.gcs other-key.gcs 2> /dev/null; then fail "another key accepted"; fi
if "$corvane" --import copy.gcs 2> /dev/null; then fail "missing source accepted"; fi

# A target that another program holds open for writing.
{ printf '%s\n' "BEGIN IMMEDIATE;" "UPDATE 设置 SET 版式=版式;"; sleep 6; } | keyed copy.gcs > /dev/null &
holder=$!
sleep 1.5
if "$corvane" --import copy.gcs demo.gcs 8# 2> err.txt; then fail "locked target written"; fi
grep -q '正被其他程序使用' err.txt || fail "lock message: $(cat err.txt)"
wait "$holder"

[ "$(sha256sum < copy.gcs)" = "$target_sum" ] || fail "a refused import changed the target"
[ "$(sha256sum < demo.gcs)" = "$source_sum" ] || fail "the source was changed"
echo ok
