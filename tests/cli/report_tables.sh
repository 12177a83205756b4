#!/bin/bash
# corvane --export-table and --import-table: every table written as .csv and .xlsx with the
# same cells; construction data exported and imported again adds the same rows back.
source "$(dirname "$0")/common.bash" "$1"

"$corvane" --make-demo demo.gcs > /dev/null || fail "--make-demo"
cp demo.gcs before.gcs
for table in construction conclusions overview holes layers samples; do
  "$corvane" --export-table demo.gcs "$table" "$table.csv" > /dev/null || fail "export $table.csv"
  "$corvane" --export-table demo.gcs "$table" "$table.xlsx" > /dev/null || fail "export $table.xlsx"
  [ "$(head -c 3 "$table.csv" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "$table.csv has no BOM"
  # openpyxl reads the workbook cell for cell as the CSV holds it.
  "$python" - "$table" <<'PY' || fail "$table.xlsx differs from $table.csv"
import csv, sys, openpyxl
table = sys.argv[1]
book = openpyxl.load_workbook(table + ".xlsx")
sheet = book.worksheets[0]
cells = [["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]
with open(table + ".csv", encoding="utf-8-sig", newline="") as f:
    expected = list(csv.reader(f))
width = max(len(r) for r in expected)
cells = [r + [""] * (width - len(r)) for r in cells]
if cells != expected or len(expected) < 2:
    print(table, cells[:3], expected[:3])
    sys.exit(1)
PY
done
cmp -s demo.gcs before.gcs || fail "exporting changed the project"
head -1 overview.csv | grep -q '建筑面积(m²)' || fail "overview heading: $(head -1 overview.csv)"
grep -q '钻芯法' overview.csv || fail "overview row"
[ "$(sed -n 2p holes.csv | cut -d, -f4)" = "1#-1" ] || fail "holes: $(sed -n 2p holes.csv)"

# Exported construction data imported again: the same rows once more.
rows=$(($(wc -l < construction.csv) - 1))
out=$("$corvane" --import-table demo.gcs construction construction.csv) || fail "import"
[ "$out" = "$rows rows added to 施工资料表" ] || fail "import said: $out"
"$corvane" --export-table demo.gcs construction again.csv > /dev/null || fail "export again"
tail -n +2 construction.csv > one.txt
tail -n +2 again.csv > two.txt
cat one.txt one.txt | cmp -s - two.txt || fail "rows after the import: $(cat again.csv)"
out=$("$corvane" --import-table demo.gcs conclusions conclusions.xlsx) || fail "import xlsx"
[ "$out" = "$(($(wc -l < conclusions.csv) - 1)) rows added to 结论表" ] || fail "conclusions: $out"

# Bad input changes nothing.
cp demo.gcs before.gcs
echo "1#,x" > fake.xls
"$corvane" --import-table demo.gcs construction fake.xls 2> err.txt; [ $? -eq 1 ] || fail "fake.xls accepted"
grep -q '无法读取表格文件！' err.txt || fail "message: $(cat err.txt)"
"$corvane" --import-table demo.gcs piles construction.csv 2> /dev/null; [ $? -eq 2 ] || fail "table name"
# A row number far beyond the format is refused at once with the reason, not counted up to.
"$python" - <<'PY'
import zipfile
with zipfile.ZipFile("far.xlsx", "w") as z:
    z.writestr("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="S" sheetId="1"/></sheets></workbook>')
    z.writestr("xl/worksheets/sheet1.xml", '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c t="inlineStr"><is><t>1#</t></is></c></row><row r="2000000000"><c t="inlineStr"><is><t>2#</t></is></c></row></sheetData></worksheet>')
PY
timeout 20 "$corvane" --import-table demo.gcs construction far.xlsx 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "far row: exit $rc"
grep -q '无法读取表格文件！（行号2000000000超出范围，表格最多1048576行）' err.txt || fail "far row: $(cat err.txt)"
mkfifo pipe.csv
timeout 20 "$corvane" --import-table demo.gcs construction pipe.csv 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q '不是普通文件' err.txt || fail "pipe: exit $rc, $(cat err.txt)"
"$corvane" --export-table demo.gcs holes out.txt 2> /dev/null; [ $? -eq 2 ] || fail "extension"
"$corvane" --export-table demo.gcs nothing out.csv 2> /dev/null; [ $? -eq 2 ] || fail "unknown table"
"$corvane" --export-table missing.gcs holes out.csv 2> /dev/null; [ $? -eq 1 ] || fail "missing project"
[ ! -e out.csv ] || fail "file left behind"
cmp -s demo.gcs before.gcs || fail "bad input changed the project"
exit 0
