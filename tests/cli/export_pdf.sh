#!/usr/bin/env bash
# corvane --export-pdf OUT.pdf FILE [HOLE...]: the printed A4 sheets as one PDF (pages =
# the holes' page counts, A4, the texts searchable with the fonts embedded), refusals for an
# unknown hole or an unwritable file, and the project file never changed.
source "$(dirname "$0")/common.bash" "$1"
export CORVANE_PROJECT_KEY=cli-pdf-key
for tool in pdfinfo pdftotext pdffonts sqlcipher; do
  command -v "$tool" >/dev/null || fail "$tool missing (scripts/setup.sh installs it)"
done

sql() { printf '%s\n' "$1" | keyed demo.gcs | tail -n 1; }

"$corvane" --make-demo demo.gcs >/dev/null || fail "--make-demo"
sql "UPDATE 设置 SET 插入页码='3', 起始页='5';" >/dev/null
pages=$(sql "SELECT sum(YS) FROM 桩号孔号表;")
[ "$pages" -gt 13 ] 2>/dev/null || fail "page total of the demo: $pages"
before=$(sha256sum demo.gcs | cut -d' ' -f1)

"$corvane" --export-pdf all.pdf demo.gcs > out.txt || fail "export-pdf: $(cat out.txt)"
pdfinfo all.pdf > info.txt || fail "pdfinfo"
grep -q "^Pages: *$pages$" info.txt || fail "pages (want $pages): $(grep Pages info.txt)"
grep -Eq "^Page size: *595(\.[0-9]+)? x 84[12](\.[0-9]+)? pts \(A4\)" info.txt || fail "size: $(grep 'Page size' info.txt)"
# Every font is embedded as a subset, named as one.
pdffonts all.pdf | tail -n +3 > fonts.txt
[ -s fonts.txt ] || fail "no fonts in the PDF"
awk '{ if ($(NF-4) != "yes" || $(NF-3) != "yes") bad = 1 } END { exit bad }' fonts.txt || fail "font not embedded as a subset: $(cat fonts.txt)"
pdftotext all.pdf all.txt || fail "pdftotext"
[ "$(grep -c '钻芯检测综合柱状图' all.txt)" -eq "$pages" ] || fail "title once a page"
for hole in $("$corvane" --list demo.gcs | tail -n +2 | cut -f4); do
  grep -qF -- "$hole" all.txt || fail "hole $hole not in the text"
done
# The text reads as drawn: characters whose glyph the font shares with a radical (工, 长,
# 高, 页 …) come out as the characters, not the radicals.
for text in 工程名称 施工桩长; do
  grep -qF "$text" all.txt || fail "$text not in the text"
done
python3 -c 'import sys; t = open(sys.argv[1], encoding="utf-8").read(); sys.exit(any(0x2E80 <= ord(c) <= 0x2FDF for c in t))' all.txt \
  || fail "radicals in the text layer"
# Page numbers: the log's own label on every sheet.
[ "$(grep -c "第[0-9]*页(本孔[0-9]*/[0-9]*)，共${pages}页" all.txt)" -eq "$pages" ] || fail "page labels"
grep -q "第1页(本孔1/" all.txt || fail "first page label"
# The report's page numbers count from 起始页 5: 5 on the first sheet, pages + 4 on the last.
pdftotext -f 1 -l 1 all.pdf - | grep -qx "5" || fail "report page number 5 on the first sheet"
pdftotext -f "$pages" -l "$pages" all.pdf - | grep -qx "$((pages + 4))" || fail "last report page number"

# Pictures: none lossy, and each weathering symbol stored once for the whole file however
# many layers show it (the example shows no more than the five grades).
pdfimages -list all.pdf | tail -n +3 > images.txt
[ -s images.txt ] || fail "no pictures in the PDF"
! awk '{ print $9 }' images.txt | grep -qv '^image$' || fail "lossy pictures: $(cat images.txt)"
[ "$(awk '{ print $11 }' images.txt | sort -u | wc -l)" -le 5 ] || fail "pictures stored again: $(cat images.txt)"
! grep -aq DCTDecode all.pdf || fail "JPEG inside the PDF"

# A file that cannot be written whole (the file size limit cuts it as a full disk would, at
# the start, in the middle or at the last bytes) is refused with exit 1, and the file
# standing at the name stays as it was; no temporary file is left.
cp all.pdf keep.pdf
kb=$(( ($(stat -c %s all.pdf) - 1) / 1024 ))
for limit in 1 $((kb / 2)) "$kb"; do
  if (trap '' XFSZ; ulimit -f "$limit"; exec "$corvane" --export-pdf keep.pdf demo.gcs) > out.txt 2> err.txt; then
    fail "cut-off PDF reported written at $limit KB: $(cat out.txt)"
  fi
  grep -q 'cannot write keep.pdf' err.txt || fail "message at $limit KB: $(cat err.txt)"
  cmp -s keep.pdf all.pdf || fail "the earlier PDF was replaced at $limit KB"
done
if ls -A | grep -q '^\.corvane-'; then fail "temporary file left: $(ls -A)"; fi

# Named holes only, in the order named.
"$corvane" --export-pdf two.pdf demo.gcs 8# 2# > /dev/null || fail "named holes"
two=$(sql "SELECT sum(YS) FROM 桩号孔号表 WHERE 孔号 IN ('8#', '2#');")
grep -q "^Pages: *$two$" <(pdfinfo two.pdf) || fail "named hole pages (want $two)"
pdftotext two.pdf two.txt
first=$(grep -n -m1 -F '8#' two.txt | cut -d: -f1)
second=$(grep -n -m1 -F '2#' two.txt | cut -d: -f1)
[ "$first" -lt "$second" ] || fail "holes not in the order named"

# Refusals: an unknown hole, an unwritable file; an existing file is not spoilt.
if "$corvane" --export-pdf bad.pdf demo.gcs 2# ZK99 2> err.txt; then fail "unknown hole accepted"; fi
grep -q 'ZK99' err.txt || fail "error does not name the hole: $(cat err.txt)"
[ ! -e bad.pdf ] || fail "file written for an unknown hole"
if "$corvane" --export-pdf "$work/no/such/dir/x.pdf" demo.gcs 2> err.txt; then fail "unwritable path accepted"; fi
grep -q 'cannot write' err.txt || fail "message: $(cat err.txt)"
if "$corvane" --export-pdf x.pdf 2> /dev/null; then fail "missing project accepted"; fi
[ "$(sha256sum demo.gcs | cut -d' ' -f1)" = "$before" ] || fail "project file changed"
exit 0
