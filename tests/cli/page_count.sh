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

# 20 m at 1:100 is 2 pages, no layers one blank page, 60 m is 4 pages: 7 in all.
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
grep -q '第2页(本孔2/2)，共7页' "$work/svg/HUGE-2.svg" || fail "page label of HUGE"
grep -q '第3页(本孔1/1)，共7页' "$work/svg/EMPTY-1.svg" || fail "page label of EMPTY"
grep -q '第7页(本孔4/4)，共7页' "$work/svg/STALE-4.svg" || fail "page label of STALE"

# The printed sheets count the same pages.
timeout 60 "$corvane" --export-pdf "$work/p.pdf" "$work/p.gcs" HUGE EMPTY STALE > "$work/pdf" \
  || fail "export-pdf did not finish"
grep -q ': 7 pages' "$work/pdf" || fail "pdf pages: $(cat "$work/pdf")"
[ "$(grep -ac '/Type /Page\b' "$work/p.pdf")" = 7 ] || fail "pages in the pdf: $(grep -ac '/Type /Page\b' "$work/p.pdf")"

# A new hole (no final depth) in front of a two-page hole: one page of its own, counted by
# the later hole's numbers and the total.
"$corvane" --new "$work/n.gcs" NEW > /dev/null || fail "--new with a hole"
keyed "$work/n.gcs" >/dev/null <<'SQL' || fail "second hole"
INSERT INTO 桩号孔号表 (孔号, 比例, 桩顶标高, 终孔深度, SX, YS) VALUES ('TWO', 100, 10, 20, 2, 2);
INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) VALUES ('1', 20, '混凝土', '98', '砼', '桩身', 'TWO');
SQL
"$corvane" --export-svg "$work/n" "$work/n.gcs" > /dev/null || fail "export-svg of the new hole"
labels=$(for f in NEW-1 TWO-1 TWO-2; do grep -o '第[0-9]*页(本孔[0-9]*/[0-9]*)，共[0-9]*页' "$work/n/$f.svg"; done | tr '\n' ' ')
[ "$labels" = "第1页(本孔1/1)，共3页 第2页(本孔1/2)，共3页 第3页(本孔2/2)，共3页 " ] || fail "labels: $labels"
"$corvane" --export-pdf "$work/n.pdf" "$work/n.gcs" NEW > "$work/npdf" || fail "pdf of the new hole"
grep -q ': 1 pages' "$work/npdf" || fail "new hole pdf: $(cat "$work/npdf")"
echo "ok"
