#!/usr/bin/env bash
# --strength and --check print, byte for byte and with the same exit status, what they
# printed when they still read the project one hole at a time: on the example project (as
# made, with other rounding and tolerance settings, and with disagreements put in) and on
# projects shaped like those of bench/report_data.cpp, with and without the hole-number
# indexes. The expected outputs in tests/data/report_golden were written by the program of
# that time, save that a --check line about a header value now names both values it
# compared; `CAPTURE=1 bash report_golden.sh PROGRAM` writes them anew with PROGRAM.
# Builds without the benchmarks (the checked build) compare the example project only.
source "$(dirname "$0")/common.bash" "$1"
golden=$here/../data/report_golden
maker=$(dirname "$corvane")/bench_report_data
sql() { printf '%s\n' "$2" | keyed "$1" > /dev/null || fail "sql: $2"; }

compare() {  # expected file, command, project
  "$corvane" "$2" "$3" > out.txt 2> /dev/null
  echo "exit $?" >> out.txt
  if [ -n "${CAPTURE:-}" ]; then
    cp out.txt "$golden/$1.txt"
  else
    cmp -s out.txt "$golden/$1.txt" || fail "$1 ($2 $3): $(diff "$golden/$1.txt" out.txt | head -n 20)"
  fi
}
# Rounding 取舍 and tolerance 取样差距 of the statistics.
settings() { sql "$1" "UPDATE 设置 SET 取舍='$2', 取样差距='$3';"; }

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
compare demo-strength --strength demo.gcs
compare demo-check --check demo.gcs
cp demo.gcs odd.gcs
settings odd.gcs 2 0.5
compare demo-strength-odd-even --strength odd.gcs
settings odd.gcs 1 0
compare demo-strength-half-up --strength odd.gcs
# Disagreements of every kind: a header value, a sample below the final depth, a hole the
# pile names that is gone, a pile without conclusion and one without construction data.
cp demo.gcs changed.gcs
sql changed.gcs "UPDATE 施工资料表 SET 资料_设计强度='C25' WHERE 资料_桩号='8#';
UPDATE 施工资料表 SET 资料_桩径='0.8', 资料_施工桩长='1' WHERE 资料_桩号='21#';
UPDATE 施工资料表 SET 资料_桩号='99#' WHERE 资料_桩号='1#';
INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度) SELECT 孔号, '标贯', 终孔深度 - 0.3, 终孔深度
  FROM 桩号孔号表 WHERE 孔号=(SELECT 孔1 FROM 检测桩表 WHERE 桩号='5#');
UPDATE 检测桩表 SET 孔2='GONE' WHERE 桩号='12#';
DELETE FROM 结论表 WHERE 结论_桩号='30#';"
compare demo-check-changed --check changed.gcs
compare demo-strength-changed --strength changed.gcs

if [ ! -x "$maker" ]; then
  echo "no $maker in this build: benchmark-shaped projects not compared"
  exit 0
fi
# 120 piles: every kind of deliberate disagreement of the benchmark's projects shows.
"$maker" --make large.gcs 120 || fail "bench_report_data"
"$maker" --make plain.gcs 120 --no-indexes || fail "bench_report_data --no-indexes"
"$maker" --make small.gcs 120 2 3 || fail "bench_report_data, small holes"
for p in large plain; do
  compare bench-strength --strength $p.gcs
  compare bench-check --check $p.gcs
done
compare bench-small-strength --strength small.gcs
compare bench-small-check --check small.gcs
settings small.gcs 2 0.1
compare bench-small-strength-odd-even --strength small.gcs
exit 0
