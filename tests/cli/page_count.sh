#!/usr/bin/env bash
# The page count of a hole follows from its depth and scale; a stored YS that another
# program left absurd or stale never decides how many pages are drawn or exported.
source "$(dirname "$0")/common.bash" "$1"
export CORVANE_PROJECT_KEY=cli-pages-key

"$corvane" --new "$work/p.gcs" || fail "--new"
keyed "$work/p.gcs" >/dev/null <<'SQL' || fail "fixture"
INSERT INTO 桩号孔号表 (孔号, 比例, 桩顶标高, 终孔深度, SX, YS) VALUES ('HUGE', 100, 10, 20, 1, 2147483647);
INSERT INTO 桩号孔号表 (孔号, 比例, 桩顶标高, 终孔深度, SX, YS) VALUES ('EMPTY', 100, 10, 0, 2, 1000000);
INSERT INTO 桩号孔号表 (孔号, 比例, 桩顶标高, 终孔深度, SX, YS) VALUES ('STALE', 100, 10, 60, 3, 1);
INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) VALUES ('1', 20, '混凝土', '98', '砼', '桩身', 'HUGE');
INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) VALUES ('1', 60, '混凝土', '98', '砼', '桩身', 'STALE');
SQL

# 20 m at 1:100 is 2 pages, no layers one blank page, 60 m is 4 pages (the blank page of EMPTY counts none in the label: 6 in all).
timeout 60 "$corvane" --export-svg "$work/svg" "$work/p.gcs" HUGE EMPTY STALE > "$work/list" \
  || fail "export-svg did not finish: $?"
expected="$work/svg/HUGE-1.svg
$work/svg/HUGE-2.svg
$work/svg/EMPTY-1.svg
$work/svg/STALE-1.svg
$work/svg/STALE-2.svg
$work/svg/STALE-3.svg
$work/svg/STALE-4.svg"
[ "$(cat "$work/list")" = "$expected" ] || fail "svg list: $(cat "$work/list")"
[ "$(ls "$work/svg" | wc -l)" = 7 ] || fail "extra files: $(ls "$work/svg" | head)"
grep -q '第2页(本孔2/2)，共6页' "$work/svg/HUGE-2.svg" || fail "page label of HUGE"
grep -q '第6页(本孔4/4)，共6页' "$work/svg/STALE-4.svg" || fail "page label of STALE"

# The printed sheets count the same pages.
timeout 60 "$corvane" --export-pdf "$work/p.pdf" "$work/p.gcs" HUGE STALE > "$work/pdf" \
  || fail "export-pdf did not finish"
grep -q ': 6 pages' "$work/pdf" || fail "pdf pages: $(cat "$work/pdf")"
echo "ok"
