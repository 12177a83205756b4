#!/usr/bin/env bash
# corvane --export-svg / --export-png: every page of the holes as files, safe file names,
# unknown holes refused, the project file left unchanged.
source "$(dirname "$0")/common.bash" "$1"
export CORVANE_PROJECT_KEY=cli-export-key

"$corvane" --new "$work/p.gcs" || fail "--new"
keyed "$work/p.gcs" >/dev/null <<'SQL' || fail "fixture"
INSERT INTO 桩号孔号表 (孔号, 比例, 桩顶标高, 终孔深度, SX, YS) VALUES ('ZK2', 100, 10, 20, 2, 2);
INSERT INTO 桩号孔号表 (孔号, 比例, 桩顶标高, 终孔深度, SX, YS) VALUES ('ZK1', 100, 10, 5, 1, 1);
INSERT INTO 桩号孔号表 (孔号, 比例, 桩顶标高, 终孔深度, SX, YS) VALUES ('../a/b<&>', 100, 10, 5, 3, 1);
INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) VALUES ('1', 20, '混凝土：灰色', '98', '砼', '桩身', 'ZK2');
INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) VALUES ('1', 5, '粉细砂：<灰色> & 湿', '90', '砂', '', 'ZK1');
INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 实测击数) VALUES ('ZK1', '标贯', 2, 2.3, 12);
SQL
before=$(sha256sum "$work/p.gcs" | cut -d' ' -f1)

# All holes in hole order (the natural order of the hole numbers).
"$corvane" --export-svg "$work/svg" "$work/p.gcs" > "$work/list" || fail "export-svg"
expected="$work/svg/___a_b<&>-1.svg
$work/svg/ZK1-1.svg
$work/svg/ZK2-1.svg
$work/svg/ZK2-2.svg"
[ "$(cat "$work/list")" = "$expected" ] || fail "svg list: $(cat "$work/list")"
[ "$(find "$work" -name '*.svg' | wc -l)" = 4 ] || fail "files outside the folder"
grep -q 'viewBox="0 0 840 1188" width="210mm" height="297mm"' "$work/svg/ZK1-1.svg" || fail "viewBox"
grep -q '>粉细砂：&lt;灰色&gt; &amp; 湿</text>' "$work/svg/ZK1-1.svg" || fail "escaped description"
grep -q '>12击</text>' "$work/svg/ZK1-1.svg" || fail "blow count"
# The delivered pattern store beside the program gives the hatches as embedded pictures.
if [ -f "$(dirname "$corvane")/YXHW.DLL" ]; then
  grep -q '<image x="261" y="301" width="63" height="199" preserveAspectRatio="none" xlink:href="data:image/png;base64,' \
    "$work/svg/ZK1-1.svg" || fail "hatch picture"
fi
grep -q '第2页(本孔1/2)，共4页' "$work/svg/ZK2-1.svg" || fail "page label of hole 2"
grep -q '第3页(本孔2/2)，共4页' "$work/svg/ZK2-2.svg" || fail "page label"
if command -v xmllint >/dev/null; then
  for f in "$work"/svg/*.svg; do xmllint --noout "$f" || fail "not well-formed: $f"; done
fi

# Named holes, PNG at twice the size.
"$corvane" --export-png "$work/png" "$work/p.gcs" ZK2 --scale 2 >/dev/null || fail "export-png"
[ -f "$work/png/ZK2-1.png" ] && [ -f "$work/png/ZK2-2.png" ] || fail "png files"
[ ! -e "$work/png/ZK1-1.png" ] || fail "unnamed hole exported"
size=$(od -An -tu1 -j16 -N8 "$work/png/ZK2-1.png" | tr -s ' ')
[ "$size" = " 0 0 6 144 0 0 9 72" ] || fail "png size $size (want 1680 x 2376)"

# An unknown hole is an error naming it, and nothing is written.
if "$corvane" --export-svg "$work/none" "$work/p.gcs" ZK1 ZK9 2> "$work/err"; then fail "unknown hole accepted"; fi
grep -q 'ZK9' "$work/err" || fail "error does not name the hole: $(cat "$work/err")"
[ -z "$(ls -A "$work/none" 2>/dev/null)" ] || fail "files written for a refused export"
if "$corvane" --export-png "$work/png" "$work/p.gcs" --scale 0 2>/dev/null; then fail "scale 0 accepted"; fi
if "$corvane" --export-svg "$work/x" "$work/missing.gcs" 2>/dev/null; then fail "missing file accepted"; fi

after=$(sha256sum "$work/p.gcs" | cut -d' ' -f1)
[ "$before" = "$after" ] || fail "the project file was changed"
echo "ok"
