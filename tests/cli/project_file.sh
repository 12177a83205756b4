#!/usr/bin/env bash
# corvane --new makes a keyed project file that the sqlcipher shell reads with the key,
# refuses to overwrite, and every failure exits non-zero with a message.
source "$(dirname "$0")/common.bash" "$1"

"$corvane" --version | grep -q '^corvane ' || fail "--version"
"$corvane" --help | grep -q -- '--new' || fail "--help lists --new"

"$corvane" --new "$work/x.gcs" || fail "--new exit code"
head -c 16 "$work/x.gcs" | grep -q 'SQLite format 3' && fail "file is not encrypted"

key="PRAGMA key='Corvane-GCS-2.1';"
tables=$(printf '%s\n' "$key" "select name from sqlite_master where type='table' order by name;" | sqlcipher "$work/x.gcs")
expected=$(printf '%s\n' 取样标贯表 工程概况表 施工资料表 检测桩表 桩号孔号表 结论表 设置 分层表 sqlite_sequence | LC_ALL=C sort)
[ "$(echo "$tables" | LC_ALL=C sort)" = "$expected" ] || fail "tables: $tables"
stmt=$(printf '%s\n' "$key" "select sql from sqlite_master where name='设置';" | sqlcipher "$work/x.gcs")
[ "$stmt" = "CREATE TABLE '设置' (id INTEGER PRIMARY KEY AUTOINCREMENT,版本,版式,校对,取样差距,取舍,CAD柱状图模板,报告模板,报告版式,自动校对,插入页码,起始页,插入页码字体,结论)" ] || fail "statement: $stmt"
rows=$(printf '%s\n' "$key" "select count(*) from 设置; select 概况_检测方法 from 工程概况表; select count(*) from 桩号孔号表;" | sqlcipher "$work/x.gcs" | tr '\n' ' ')
[ "$rows" = "1 钻芯法 0 " ] || fail "rows: $rows"

# Without the key the shell sees no database.
printf '%s\n' "select count(*) from sqlite_master;" | sqlcipher "$work/x.gcs" >/dev/null 2>&1 && fail "readable without key"

# Refuses to overwrite.
before=$(md5sum < "$work/x.gcs")
"$corvane" --new "$work/x.gcs" 2>"$work/err"; rc=$?
[ $rc -eq 1 ] || fail "overwrite exit code $rc"
grep -q 'exists' "$work/err" || fail "overwrite message"
[ "$(md5sum < "$work/x.gcs")" = "$before" ] || fail "existing file changed"

# A project the sqlcipher shell makes with the key (its default cipher settings) opens in
# the program: build the tables from the statements of the program's own file.
printf '%s\n' "$key" "select sql || ';' from sqlite_master where type='table' and name not like 'sqlite%' order by rowid;" \
  | sqlcipher "$work/x.gcs" > "$work/schema.sql"
{ echo "$key"; cat "$work/schema.sql"; echo "INSERT INTO 桩号孔号表 (孔号, SX, 比例) VALUES ('壳1', 1, 100);"; } \
  | sqlcipher "$work/shell.gcs" >/dev/null || fail "shell could not make a project"
head -c 16 "$work/shell.gcs" | grep -q 'SQLite format 3' && fail "shell file not encrypted"
"$corvane" --list "$work/shell.gcs" | grep -q '壳1' || fail "shell-made project does not open"

"$corvane" --new "$work/no/such/dir/y.gcs" 2>/dev/null && fail "impossible path accepted"
"$corvane" --new 2>/dev/null && fail "missing argument accepted"
"$corvane" --bogus 2>/dev/null && fail "unknown option accepted"
echo "1 passed, 0 failed"
