#!/usr/bin/env bash
# corvane --report FILE OUT.docx|OUT.pdf [PILE...] [--template NAME] and --draft-conclusions:
# the written report of the example project read back with python-docx against the
# program's own figures (--strength, --export-table, --export-pdf), LibreOffice converting
# it, templates split into runs or rewritten by LibreOffice, and the refusals that write
# nothing. The project file is never changed.
source "$(dirname "$0")/common.bash" "$1"
for tool in sqlcipher pdfinfo pdfimages soffice; do
  command -v "$tool" >/dev/null || fail "$tool missing (scripts/setup.sh installs it)"
done
"$python" -c 'import docx' 2>/dev/null || fail "python3-docx missing (scripts/setup.sh installs it)"
check() { "$python" "$here/report_docx.py" "$@"; }
rows() { { printf '%s\n' "$1" | keyed "$2"; } | sed -n 's/^ROW|//p'; }

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
before=$(sha256sum demo.gcs | cut -d' ' -f1)

# The program's own figures of the example.
"$corvane" --strength demo.gcs > strength.tsv || fail "--strength"
for table in construction conclusions holes; do
  "$corvane" --export-table demo.gcs "$table" "$table.csv" > /dev/null || fail "export $table"
done
rows "SELECT 'ROW|'||桩号||'|'||孔1||'|'||孔2||'|'||孔3||'|'||孔4||'|'||孔5||'|'||孔6 FROM 检测桩表 ORDER BY id;" demo.gcs > piles.tsv
[ -s piles.tsv ] || fail "no tested piles in the example"
mapfile -t pileHoles < <(cut -d'|' -f2- piles.tsv | tr '|' '\n' | grep -v '^$')
"$corvane" --export-pdf piles.pdf demo.gcs "${pileHoles[@]}" > pdf.txt || fail "--export-pdf"
pages=$(sed -n 's/.*: \([0-9]*\) pages$/\1/p' pdf.txt)
[ "$pages" -gt 0 ] 2>/dev/null || fail "printed pages: $(cat pdf.txt)"

# The report: tables, pictures and fonts as the figures say.
"$corvane" --report demo.gcs report.docx > out.txt 2> err.txt || fail "--report: $(cat err.txt)"
grep -q "^report.docx: $pages log pages$" out.txt || fail "output: $(cat out.txt)"
check check report.docx strength.tsv construction.csv conclusions.csv holes.csv piles.tsv "$pages" \
  || fail "report.docx"
check text report.docx > text.txt || fail "python-docx reads the text"
grep -qF '滨江新区商业综合体一期桩基工程' text.txt || fail "project name"
# The example has findings for the proofreading (自动校对 is on): told and written in.
if grep -q '^corvane: ' err.txt; then
  grep -q '资料校对意见：' text.txt || fail "proofreading findings not in the report"
fi
# 版式2: one strength table for every pile.
printf '%s\n' "UPDATE 设置 SET 报告版式='1', 自动校对='0';" | keyed demo.gcs > /dev/null
before=$(sha256sum demo.gcs | cut -d' ' -f1)
"$corvane" --report demo.gcs summary.docx --template 报告模板-汇总.docx > /dev/null 2> err.txt \
  || fail "--report 版式2: $(cat err.txt)"
grep -q '^corvane: ' err.txt && fail "warnings without proofreading: $(cat err.txt)"
check text summary.docx > summary.txt
grep -qx '五、芯样抗压强度' summary.txt || fail "the summary template"
# A row of hole numbers opens each pile (and the workload table has a column of them).
[ "$(grep -cx '孔号' summary.txt)" -eq "$(($(wc -l < piles.tsv) + 1))" ] || fail "one hole row per pile"
# Named piles only.
"$corvane" --report demo.gcs two.docx 12# 2# > out.txt || fail "named piles"
twoPages=$("$corvane" --export-pdf two.pdf demo.gcs $(grep -E '^(12#|2#)\|' piles.tsv | cut -d'|' -f2- | tr '|' ' ') | sed -n 's/.*: \([0-9]*\) pages$/\1/p')
grep -q "^two.docx: $twoPages log pages$" out.txt || fail "pages of two piles: $(cat out.txt)"

# A template rewritten piece by piece: every placeholder split into runs of one character.
cp "$(dirname "$corvane")/FORM/报告模板.docx" shipped.docx
check split shipped.docx split.docx || fail "splitting the template"
"$corvane" --report demo.gcs split-report.docx --template "$work/split.docx" > /dev/null 2> err.txt \
  || fail "split template: $(cat err.txt)"
grep -q '^corvane: ' err.txt && fail "split template warnings: $(cat err.txt)"
check text split-report.docx > split.txt || fail "reading split-report.docx"
grep -q '{{' split.txt && fail "placeholder left from the split template"
grep -qF '滨江新区' split.txt || fail "split template not filled"

# Texts as typed: markup characters, quotes, line breaks, a very long value.
long=$(printf '长%.0s' $(seq 1 3000))
printf '%s\n' "UPDATE 工程概况表 SET 概况_工程名称='A<B & \"C\" ''D''' || char(10) || '第二行', 概况_工程地点='$long';" \
  | keyed demo.gcs > /dev/null
"$corvane" --report demo.gcs texts.docx > /dev/null 2>&1 || fail "report with odd texts"
"$python" - <<'PY' || fail "texts not as typed"
import docx, sys
d = docx.Document("texts.docx")
cells = {row.cells[0].text: row.cells[1].text for t in d.tables for row in t.rows if len(row.cells) == 2}
if cells.get("工程名称") != 'A<B & "C" \'D\'\n第二行' or cells.get("工程地点") != "长" * 3000:
    print(repr(cells.get("工程名称")), len(cells.get("工程地点", "")))
    sys.exit(1)
PY
before=$(sha256sum demo.gcs | cut -d' ' -f1)

# LibreOffice converts the report; the PDF holds the logs and the text pages before them.
{
  mkdir lo && soffice -env:UserInstallation="file://$work/lo-profile" --headless \
    --convert-to pdf --outdir lo report.docx > /dev/null 2>&1 || fail "soffice converting report.docx"
  converted=$(pdfinfo lo/report.pdf | sed -n 's/^Pages: *//p')
  [ "$converted" -gt "$pages" ] || fail "LibreOffice made $converted pages for $pages log pages"
  "$corvane" --report demo.gcs report.pdf > /dev/null 2> err.txt || fail "--report .pdf: $(cat err.txt)"
  direct=$(pdfinfo report.pdf | sed -n 's/^Pages: *//p')
  [ "$direct" -gt "$pages" ] || fail "report.pdf has $direct pages for $pages log pages"
  # No picture of the logs is stored lossy.
  pdfimages -list report.pdf | tail -n +3 | awk '$9 == "jpeg" { bad = 1 } END { exit bad }' \
    || fail "JPEG pictures in report.pdf"
  # A template LibreOffice has saved again.
  soffice -env:UserInstallation="file://$work/lo-profile" --headless --convert-to docx:"MS Word 2007 XML" \
    --outdir lo shipped.docx > /dev/null 2>&1 || fail "soffice rewriting the template"
  "$corvane" --report demo.gcs lo-template.docx --template "$work/lo/shipped.docx" > /dev/null 2> err.txt \
    || fail "template saved by LibreOffice: $(cat err.txt)"
  check text lo-template.docx > lo-template.txt || fail "reading lo-template.docx"
  grep -q '{{' lo-template.txt && fail "placeholder left from LibreOffice's template"
  grep -qF '滨江新区' lo-template.txt || fail "LibreOffice's template not filled"
}
# Without LibreOffice a PDF is refused and nothing is written.
if PATH=/nonexistent "$corvane" --report demo.gcs nolo.pdf 2> err.txt; then fail "PDF without LibreOffice"; fi
grep -q '生成PDF需要安装LibreOffice。' err.txt || fail "no-LibreOffice message: $(cat err.txt)"
[ ! -e nolo.pdf ] || fail "PDF written without LibreOffice"

# Refusals: nothing written, the exit code says why.
expect() {  # expect CODE MESSAGE OUT ARGS...
  local code=$1 message=$2 out=$3; shift 3
  "$corvane" --report "$@" 2> err.txt > /dev/null
  local got=$?
  [ "$got" -eq "$code" ] || fail "--report $* exited $got, not $code: $(cat err.txt)"
  grep -qF -- "$message" err.txt || fail "--report $*: message $(cat err.txt)"
  [ ! -e "$out" ] || fail "--report $* wrote $out"
  ls -a "$(dirname "$out")" 2> /dev/null | grep -q '^\.corvane-' && fail "temporary file left by --report $*"
  return 0
}
printf 'not a zip' > text.docx
"$python" -c "import zipfile; zipfile.ZipFile('nodoc.docx', 'w').writestr('[Content_Types].xml', '<Types/>')"
"$python" - <<'PY'
import zipfile
z = zipfile.ZipFile("broken.docx", "w")
z.writestr("[Content_Types].xml", "<Types/>")
z.writestr("word/document.xml", "<w:document><w:body>")
PY
for t in text.docx nodoc.docx broken.docx; do
  expect 1 "报告模板无法读取：$t" bad.docx demo.gcs bad.docx --template "$work/$t"
done
expect 1 '报告模板无法读取：报告模板-无.docx' bad.docx demo.gcs bad.docx --template 报告模板-无.docx
expect 1 '未找到99#钻孔。' bad.docx demo.gcs bad.docx 12# 99#
expect 1 '无法写入文件：' "$work/no/such/r.docx" demo.gcs "$work/no/such/r.docx"
if [ "$(id -u)" -ne 0 ]; then
  mkdir locked && chmod 555 locked
  expect 1 '无法写入文件：' locked/r.docx demo.gcs locked/r.docx
fi
printf 'not a project' > junk.gcs
expect 2 'junk.gcs' bad.docx junk.gcs bad.docx
expect 2 '.docx 或 .pdf' bad.txt demo.gcs bad.txt
"$corvane" --report demo.gcs 2> /dev/null; [ $? -eq 2 ] || fail "missing output accepted"
# An existing report is replaced only by a complete one.
printf 'old' > keep.docx
expect 1 '未找到' keep.docx.none demo.gcs keep.docx 99#
[ "$(cat keep.docx)" = old ] || fail "a refused report spoilt the old one"

# A project without tested piles still gets its report, with the line in place of the tables.
"$corvane" --new nopiles.gcs A > /dev/null || fail "--new"
"$corvane" --report nopiles.gcs nopiles.docx > /dev/null 2>&1 || fail "report without piles"
check text nopiles.docx > nopiles.txt || fail "reading nopiles.docx"
[ "$(grep -cx '本工程未划定受检桩。' nopiles.txt)" -eq 5 ] || fail "no-pile line"

# The conclusion draft holds the representative values of --strength.
"$corvane" --draft-conclusions demo.gcs > draft.tsv || fail "--draft-conclusions"
[ "$(head -n 1 draft.tsv)" = "$(printf '桩号\t桩身类别\t砼抗压强度(MPa)\t桩长比较\t沉渣(cm)\t持力层岩性\t综合评价')" ] \
  || fail "draft header: $(head -n 1 draft.tsv)"
diff <(tail -n +2 draft.tsv | cut -f1,3) <(awk -F'\t' '$2 == "代表值" { print $1 "\t" $4 }' strength.tsv) \
  || fail "draft representative values differ from --strength"
awk -F'\t' 'NR > 1 && ($2 != "" || $4 == "" || $5 !~ /^[0-9]+$/) { bad = 1 } END { exit bad }' draft.tsv \
  || fail "draft rows: $(cat draft.tsv)"
"$corvane" --draft-conclusions demo.gcs 99# > /dev/null 2>&1; [ $? -eq 1 ] || fail "draft of an unknown pile"

[ "$(sha256sum demo.gcs | cut -d' ' -f1)" = "$before" ] || fail "the project file changed"
exit 0
