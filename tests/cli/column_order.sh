#!/usr/bin/env bash
# A project file whose tables hold their columns in another order (as another program or
# an ALTER TABLE leaves them), written through the sqlcipher shell, reads exactly as the
# file it came from: the hole list, every table export and every page.
source "$(dirname "$0")/common.bash" "$1"
tables="设置 施工资料表 结论表 检测桩表 工程概况表 分层表 取样标贯表 桩号孔号表"
exports="construction conclusions overview holes layers samples"

# reads FILE DIR: what the read commands give for the file.
reads() {
  mkdir -p "$2"
  "$corvane" --list "$1" > "$2/list" || fail "--list $1"
  for t in $exports; do
    "$corvane" --export-table "$1" "$t" "$2/$t.csv" > /dev/null || fail "--export-table $t $1"
  done
  "$corvane" --export-svg "$2/svg" "$1" > /dev/null || fail "--export-svg $1"
  "$corvane" --check "$1" > "$2/check"
  echo $? >> "$2/check"
}

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
cp demo.gcs turned.gcs
# Every table rebuilt with its columns reversed, the id last, and a column of another
# program in front.
script=""
for t in $tables; do
  cols=$(printf '%s\n' "PRAGMA table_info('$t');" | keyed turned.gcs | cut -d'|' -f2 | grep -vx id |
    tac | paste -sd, | sed 's/,/, /g')
  [ -n "$cols" ] || fail "columns of $t"
  script+="CREATE TABLE \"新$t\" (其他程序, $cols, id INTEGER PRIMARY KEY AUTOINCREMENT);
INSERT INTO \"新$t\" (其他程序, $cols, id) SELECT 'x', $cols, id FROM \"$t\";
DROP TABLE \"$t\";
ALTER TABLE \"新$t\" RENAME TO \"$t\";
"
done
printf '%s' "$script" | keyed turned.gcs > /dev/null || fail "rebuilding the tables"
first=$(printf '%s\n' "PRAGMA table_info('桩号孔号表');" | keyed turned.gcs | head -n 2 | cut -d'|' -f2 | tr '\n' ' ')
[ "$first" = "其他程序 标贯数量 " ] || fail "the columns were not moved: $first"

reads demo.gcs a
reads turned.gcs b
for f in list check $(for t in $exports; do echo "$t.csv"; done); do
  cmp -s "a/$f" "b/$f" || fail "$f differs: $(diff "a/$f" "b/$f" | head -5)"
done
diff -r -q a/svg b/svg > /dev/null || fail "the pages differ: $(diff -r -q a/svg b/svg | head -3)"
[ "$(wc -l < a/list)" -gt 10 ] || fail "the hole list is short"
echo ok
