#include "exchange/spreadsheet_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "common/gbk.h"
#include "exchange/table_writer.h"
#include "test_support.h"

namespace corvane {
namespace {

// The fixtures are written by real spreadsheet writers (Debian's python3-xlwt and
// python3-openpyxl), so the reader meets the files users bring, not our idea of them.
constexpr const char* kPython = "/usr/bin/python3";

bool runPython(const test::TempDir& dir, const std::string& script) {
  const std::string file = dir.path("make.py");
  test::writeFile(file, script);
  const std::string command = std::string(kPython) + " " + file + " > " + dir.path("py.log") + " 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  if (!ok) ADD_FAILURE() << test::readFile(dir.path("py.log"));
  return ok;
}

// A whole sheet as the rows hand it on, for checking it cell by cell.
struct Sheet {
  SheetResult result;
  std::map<std::pair<int, int>, std::string> cells;
  std::vector<int> rows;  // the numbers of the rows handed on, in order

  bool ok() const { return result.ok(); }
  int lastRow() const { return rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end()); }
  std::string cell(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? std::string() : it->second;
  }
  std::string cell(std::string_view address) const {
    const auto [row, column] = SpreadsheetReader::parseAddress(address);
    return row ? cell(row, column) : std::string();
  }
};

Sheet readAll(const std::string& path) {
  Sheet sheet;
  sheet.result = SpreadsheetReader::read(path, [&](const SheetRow& row) {
    sheet.rows.push_back(row.number);
    int previous = 0;
    for (const SheetCell& c : row.cells) {
      EXPECT_GT(c.column, previous) << "columns ascend, each once";
      EXPECT_FALSE(c.text.empty());
      previous = c.column;
      sheet.cells[{row.number, c.column}] = c.text;
    }
    return true;
  });
  return sheet;
}

// An .xlsx made of the parts given (name, XML), with the workbook parts it needs around a
// sheet written as the test wants it.
bool writeXlsx(const test::TempDir& dir, const std::string& name, const std::string& sheetXml,
               const std::string& sharedStringsXml = {}) {
  std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheetXml}};
  if (!sharedStringsXml.empty()) parts.emplace_back("xl/sharedStrings.xml", sharedStringsXml);
  // Each part in a file of its own, zipped by the Debian interpreter's zipfile.
  std::string script = "import zipfile\nwith zipfile.ZipFile(r'" + dir.path(name) +
                       "', 'w', zipfile.ZIP_DEFLATED) as z:\n";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string file = dir.path(name + ".part" + std::to_string(i));
    test::writeFile(file, parts[i].second);
    script += "    z.write(r'" + file + "', '" + parts[i].first + "')\n";
  }
  return runPython(dir, script);
}

std::string worksheet(const std::string& rows) {
  return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData>" + rows + "</sheetData></worksheet>";
}

// The same sheet in both workbook formats: texts, whole and decimal numbers, a date, an
// empty cell, a blank row, Chinese with quotes and a line break, a second sheet that must
// not be read.
const char* const kRows = R"(
rows = [
  ["桩号", "桩径", "浇灌日期", "说明"],
  ["1#", 800, datetime.date(2026, 1, 6), '中文，带"引号"'],
  ["12-1", 12.5, None, "两\n行"],
  [],
  ["A", 0.1 + 0.2, None, "-3.25"],
]
)";

struct Expected {
  const char* address;
  const char* text;
};

const Expected kExpected[] = {
    {"A1", "桩号"},   {"B2", "800"},  {"C2", "2026-01-06"}, {"D2", "中文，带\"引号\""},
    {"A3", "12-1"},   {"B3", "12.5"}, {"C3", ""},           {"D3", "两\n行"},
    {"A4", ""},       {"A5", "A"},    {"B5", "0.3"},        {"D5", "-3.25"},
    {"Z99", ""},      {"1A", ""},
};

void expectSheet(const Sheet& r) {
  EXPECT_EQ(r.lastRow(), 5);
  for (const Expected& e : kExpected) EXPECT_EQ(r.cell(e.address), e.text) << e.address;
}

TEST(SpreadsheetReader, ReadsTheFirstSheetOfAnXlsWorkbook) {
  test::TempDir dir;
  ASSERT_TRUE(runPython(dir, std::string("import datetime, xlwt\n") + kRows + R"(
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("数据")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v is None: continue
        if isinstance(v, datetime.date): sheet.write(r, c, v, date)
        else: sheet.write(r, c, v)
book.add_sheet("其他").write(0, 0, "不读")
book.save(")" + dir.path("t.xls") + "\")\n"));
  const Sheet r = readAll(dir.path("t.xls"));
  ASSERT_TRUE(r.ok());
  expectSheet(r);
}

TEST(SpreadsheetReader, ReadsTheFirstSheetOfAnXlsxWorkbook) {
  test::TempDir dir;
  ASSERT_TRUE(runPython(dir, std::string("import datetime, openpyxl\n") + kRows + R"(
book = openpyxl.Workbook()
sheet = book.active
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v is not None: sheet.cell(row=r + 1, column=c + 1, value=v)
sheet["C5"] = True
sheet["E2"] = datetime.datetime(2026, 1, 7, 15, 30)
sheet["F2"] = 1.5e-9
book.create_sheet("其他")["A1"] = "不读"
book.save(")" + dir.path("t.xlsx") + "\")\n"));
  const Sheet r = readAll(dir.path("t.xlsx"));
  ASSERT_TRUE(r.ok());
  expectSheet(r);
  EXPECT_EQ(r.cell("C5"), "TRUE");
  EXPECT_EQ(r.cell("E2"), "2026-01-07");
  EXPECT_EQ(r.cell("F2"), "1.5e-09");
}

TEST(SpreadsheetReader, ReadsCsvInUtf8AndGbk) {
  test::TempDir dir;
  const std::string text =
      "桩号,说明\r\n1#,\"含,逗号与\"\"引号\"\"\"\r\n12-1,\"两\n行\"\r\n\r\n5#,末行，无换行";
  const std::pair<const char*, std::string> files[] = {
      {"bom.csv", "\xEF\xBB\xBF" + text},
      {"plain.csv", text},
      {"gbk.csv", gbk::toGbk(text)},
      {"lf.txt", "桩号,说明\n1#,\"含,逗号与\"\"引号\"\"\"\n12-1,\"两\n行\"\n\n5#,末行，无换行\n"},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    test::writeFile(dir.path(name), bytes);
    const Sheet r = readAll(dir.path(name));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(r.cell("A1"), "桩号");
    EXPECT_EQ(r.cell("B2"), "含,逗号与\"引号\"");
    EXPECT_EQ(r.cell("B3"), "两\n行");
    EXPECT_EQ(r.cell("A4"), "");
    EXPECT_EQ(r.cell("A5"), "5#");
    EXPECT_EQ(r.cell("B5"), "末行，无换行");
  }
}

TEST(SpreadsheetReader, RefusesWhatIsNoReadableWorkbook) {
  test::TempDir dir;
  ASSERT_TRUE(runPython(dir, R"(
import zipfile
with zipfile.ZipFile(")" + dir.path("noworkbook.xlsx") + R"(", "w") as z:
    z.writestr("hello.txt", "not a workbook")
data = open(")" + dir.path("noworkbook.xlsx") + R"(", "rb").read()
open(")" + dir.path("cut.xlsx") + R"(", "wb").write(data[: len(data) // 2])
)"));
  test::writeFile(dir.path("text.xls"), "桩号,说明\n1#,x\n");
  test::writeFile(dir.path("text.xlsx"), "桩号,说明\n1#,x\n");
  test::writeFile(dir.path("empty.xls"), "");
  test::writeFile(dir.path("ole.xls"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  test::writeFile(dir.path("binary.csv"), std::string("PK\x05\x06", 4) + std::string(30, '\0'));
  test::writeFile(dir.path("nul.csv"), std::string("a,b\0c", 5));
  ASSERT_EQ(::mkfifo(dir.path("pipe.csv").c_str(), 0600), 0);
  const std::pair<const char*, SheetStatus> cases[] = {
      {"missing.xls", SheetStatus::Missing},        {"noworkbook.xlsx", SheetStatus::Damaged},
      {"cut.xlsx", SheetStatus::Damaged},           {"text.xls", SheetStatus::NotASpreadsheet},
      {"text.xlsx", SheetStatus::NotASpreadsheet},  {"empty.xls", SheetStatus::NotASpreadsheet},
      {"ole.xls", SheetStatus::Damaged},            {"binary.csv", SheetStatus::NotASpreadsheet},
      {"nul.csv", SheetStatus::NotASpreadsheet},    {"pipe.csv", SheetStatus::NotAFile},
  };
  for (const auto& [name, status] : cases) {
    const Sheet r = readAll(dir.path(name));
    EXPECT_EQ(r.result.status, status) << name;
    EXPECT_TRUE(r.cells.empty()) << name;
    EXPECT_FALSE(sheetRefusalReason(r.result).empty()) << name;
  }
  EXPECT_EQ(readAll(dir.dir().string()).result.status, SheetStatus::NotAFile);
  EXPECT_EQ(sheetRefusalReason({SheetStatus::NotASpreadsheet}), "不是表格文件");
}

// Found by fuzzing: an .xls whose string claims more characters than its record holds (the
// workbook library copies past its buffer: under the sanitizers this kills the reading
// child, without them the library answers an empty sheet), and an .xlsx whose entry declares
// 4 GB (read by its declared size, it took that much memory).
TEST(SpreadsheetReader, DamagedWorkbooksCostARefusalNotTheProgram) {
  const Sheet xls = readAll(CORVANE_TEST_DATA "/damaged-sst-length.xls");
  if (xls.ok()) {
    EXPECT_EQ(xls.lastRow(), 0);
  }
  const Sheet xlsx = readAll(CORVANE_TEST_DATA "/huge-entry-size.xlsx");
  EXPECT_FALSE(xlsx.ok());
  EXPECT_TRUE(xlsx.cells.empty());
}

TEST(SpreadsheetReader, NumbersAndDatesAsASpreadsheetShowsThem) {
  const std::pair<double, const char*> numbers[] = {
      {800, "800"},   {12.5, "12.5"},  {0.1 + 0.2, "0.3"}, {-0.0, "0"},
      {1e20, "1e+20"}, {-3.25, "-3.25"}, {123456789012.5, "123456789012.5"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(spreadsheetNumberText(value), text) << text;
  EXPECT_EQ(spreadsheetDateText(1), "1900-01-01");
  EXPECT_EQ(spreadsheetDateText(59), "1900-02-28");
  EXPECT_EQ(spreadsheetDateText(61), "1900-03-01");
  EXPECT_EQ(spreadsheetDateText(46028.75), "2026-01-06");
  EXPECT_EQ(spreadsheetDateText(0, true), "1904-01-01");
  EXPECT_EQ(SpreadsheetReader::columnName(1), "A");
  EXPECT_EQ(SpreadsheetReader::columnName(27), "AA");
  EXPECT_EQ(SpreadsheetReader::parseAddress("j12"), std::make_pair(12, 10));
  EXPECT_EQ(SpreadsheetReader::parseAddress("A0"), std::make_pair(0, 0));
}

// Row and column numbers are taken as stored, never counted up to: a number beyond the
// format's limits refuses the file at once, naming it.
TEST(SpreadsheetReader, RowsAndColumnsBeyondTheFormatAreRefusedNotCountedTo) {
  test::TempDir dir;
  struct Case {
    const char* rows;
    SheetStatus status;
    std::uint64_t number;
  };
  const Case cases[] = {
      {R"(<row r="2000000000"><c r="A2000000000" t="inlineStr"><is><t>x</t></is></c></row>)",
       SheetStatus::RowOutOfRange, 2000000000},
      {R"(<row r="1"><c t="inlineStr"><is><t>a</t></is></c></row><row r="2147483647"><c><v>1</v></c></row>)",
       SheetStatus::RowOutOfRange, 2147483647},
      {R"(<row r="99999999999999999999"><c><v>1</v></c></row>)", SheetStatus::RowOutOfRange,
       1000000000000},
      {R"(<row r="1048577"><c><v>1</v></c></row>)", SheetStatus::RowOutOfRange, 1048577},
      {R"(<row r="0"><c><v>1</v></c></row>)", SheetStatus::RowOutOfRange, 0},
      {R"(<row r="5"><c r="A3000000000"><v>1</v></c></row>)", SheetStatus::RowOutOfRange, 3000000000},
      {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", SheetStatus::ColumnOutOfRange, 16385},
      {R"(<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>)", SheetStatus::ColumnOutOfRange,
       16385},
      {R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)", SheetStatus::Read, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "rows" + std::to_string(++n) + ".xlsx";
    ASSERT_TRUE(writeXlsx(dir, name, worksheet(c.rows)));
    const Sheet r = readAll(dir.path(name));
    EXPECT_EQ(r.result.status, c.status) << c.rows;
    EXPECT_EQ(r.result.number, c.number) << c.rows;
  }
  EXPECT_EQ(readAll(dir.path("rows9.xlsx")).cell(1048576, 16384), "7");
  EXPECT_EQ(sheetRefusalReason({SheetStatus::RowOutOfRange, 2000000000}),
            "行号2000000000超出范围，表格最多1048576行");

  // Rows without numbers count on from the one before them, up to the limit.
  std::string many;
  for (int i = 0; i < 3; ++i) many += "<row><c><v>1</v></c></row>";
  ASSERT_TRUE(writeXlsx(dir, "unnumbered.xlsx",
                        worksheet(R"(<row r="1048575"><c><v>1</v></c></row>)" + many)));
  const Sheet unnumbered = readAll(dir.path("unnumbered.xlsx"));
  EXPECT_EQ(unnumbered.result.status, SheetStatus::RowOutOfRange);
  EXPECT_EQ(unnumbered.rows, (std::vector<int>{1048575, 1048576}));
}

// The writers' escapes for characters XML cannot hold come back as those characters, in
// shared and in inline strings; "_x005F_" is the escape of "_" itself.
TEST(SpreadsheetReader, EscapedCharactersAreDecoded) {
  test::TempDir dir;
  ASSERT_TRUE(writeXlsx(
      dir, "escapes.xlsx",
      worksheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
                R"(<c r="C1" t="inlineStr"><is><t>a_x0009_b</t><r><t>_x005f_x000D_</t></r></is></c>)"
                R"(<c r="D1" t="str"><v>x_x000A_y</v></c></row>)"),
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<si><t>多行_x000D_&#10;文本</t></si>)"
      R"(<si><r><t>_x0001_</t></r><rPh><t>读音</t></rPh><r><t>_x00_x1234_</t></r></si></sst>)"));
  const Sheet r = readAll(dir.path("escapes.xlsx"));
  ASSERT_TRUE(r.ok()) << sheetRefusalReason(r.result);
  EXPECT_EQ(r.cell("A1"), "多行\r\n文本");
  EXPECT_EQ(r.cell("B1"), "\x01_x00\xE1\x88\xB4");
  EXPECT_EQ(r.cell("C1"), "a\tb_x000D_");
  EXPECT_EQ(r.cell("D1"), "x\ny");

  const std::pair<const char*, const char*> texts[] = {
      {"_x000d__x000A_", "\r\n"},       {"_x005F_", "_"},          {"_x0041", "_x0041"},
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"}, {"_xD83D_", "_xD83D_"}, {"_x0000_", "_x0000_"},
      {"_xGGGG_", "_xGGGG_"},
  };
  for (const auto& [escaped, text] : texts) EXPECT_EQ(decodeSheetEscapes(escaped), text) << escaped;
  for (const char* text : {"_x000D_", "a_x005F_b", "__x0041__", "plain"})
    EXPECT_EQ(decodeSheetEscapes(escapeSheetEscapes(text)), text) << text;
}

// A cell or a sheet beyond the format's limits is refused where it is met; the memory
// taken stays that of one row, however large the file.
TEST(SpreadsheetReader, CellsAndSheetsBeyondTheLimitsAreRefused) {
  test::TempDir dir;
  const std::string longest(sheet_limits::kMaxCellCharacters, 'x');
  test::writeFile(dir.path("longest.csv"), "a," + longest + "\n");
  EXPECT_EQ(readAll(dir.path("longest.csv")).cell("B1"), longest);
  test::writeFile(dir.path("long.csv"), "a\nb," + longest + "y\n");
  const Sheet tooLong = readAll(dir.path("long.csv"));
  EXPECT_EQ(tooLong.result.status, SheetStatus::CellTooLong);
  EXPECT_EQ(tooLong.result.number, 2u);
  // One cell of 100 MB is refused without being held.
  {
    std::string huge = "\"";
    huge.append(std::size_t{8} << 20, 'z');
    test::writeFile(dir.path("huge.csv"), huge);
    EXPECT_EQ(readAll(dir.path("huge.csv")).result.status, SheetStatus::CellTooLong);
  }
  ASSERT_TRUE(writeXlsx(dir, "long.xlsx",
                        worksheet(R"(<row r="3"><c t="inlineStr"><is><t>)" + longest +
                                  R"(y</t></is></c></row>)")));
  EXPECT_EQ(readAll(dir.path("long.xlsx")).result.status, SheetStatus::CellTooLong);

  std::string lines;
  for (int i = 0; i < sheet_limits::kMaxRows; ++i) lines += "a\n";
  test::writeFile(dir.path("full.csv"), lines);
  int last = 0;
  const auto count = [&](const SheetRow& row) { return (last = row.number), true; };
  EXPECT_TRUE(SpreadsheetReader::read(dir.path("full.csv"), count).ok());
  EXPECT_EQ(last, sheet_limits::kMaxRows);
  test::writeFile(dir.path("over.csv"), lines + "\n\nb\n");
  EXPECT_EQ(SpreadsheetReader::read(dir.path("over.csv"), count).status, SheetStatus::TooManyRows);
  test::writeFile(dir.path("wide.csv"), std::string(sheet_limits::kMaxColumns, ',') + "x\n");
  EXPECT_EQ(readAll(dir.path("wide.csv")).result.status, SheetStatus::ColumnOutOfRange);

  // A document type (and its entities) has no place in a workbook.
  ASSERT_TRUE(writeXlsx(dir, "doctype.xlsx",
                        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]>" +
                            worksheet(R"(<row r="1"><c t="inlineStr"><is><t>&a;</t></is></c></row>)")));
  EXPECT_EQ(readAll(dir.path("doctype.xlsx")).result.status, SheetStatus::Damaged);
}

// Rows come in the order the file stores them, a cell stored twice keeps its later value,
// and the reading ends when the handler says so.
TEST(SpreadsheetReader, RowsComeAsStoredAndTheReadingCanStop) {
  test::TempDir dir;
  ASSERT_TRUE(writeXlsx(dir, "order.xlsx",
                        worksheet(R"(<row r="7"><c r="C7"><v>3</v></c><c r="A7"><v>1</v></c>)"
                                  R"(<c r="A7"><v>2</v></c></row><row r="2"><c><v>5</v></c></row>)"
                                  R"(<row r="9"/><row><c r="B10" t="b"><v>0</v></c></row>)")));
  std::vector<SheetRow> rows;
  EXPECT_TRUE(SpreadsheetReader::read(dir.path("order.xlsx"), [&](const SheetRow& row) {
                rows.push_back(row);
                return true;
              }).ok());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].number, 7);
  ASSERT_EQ(rows[0].cells.size(), 2u);
  EXPECT_EQ(rows[0].cell(1), "2");
  EXPECT_EQ(rows[0].cell(3), "3");
  EXPECT_EQ(rows[0].cell(2), "");
  EXPECT_EQ(rows[1].number, 2);
  EXPECT_EQ(rows[2].number, 10);
  EXPECT_EQ(rows[2].cell(2), "FALSE");

  test::writeFile(dir.path("three.csv"), "1\n2\n3\n");
  int seen = 0;
  EXPECT_EQ(SpreadsheetReader::read(dir.path("three.csv"), [&](const SheetRow&) { return ++seen < 2; })
                .status,
            SheetStatus::Stopped);
  EXPECT_EQ(seen, 2);
}

// What the table writer writes, the reader reads back cell for cell, in both formats.
TEST(TableWriter, WrittenTablesReadBackUnchanged) {
  test::TempDir dir;
  TextTable t;
  t.headings = {"桩号", "说明"};
  t.rows = {{"1#", "含,逗号与\"引号\"\n第二行"}, {"2#", ""}, {" 12-1 ", std::string(5000, 'x')},
            {"=cmd|' /C calc'!A0", "+1+1"}, {"-1.5", "@SUM(A1)"}, {"'=x", "'abc"},
            {"-", "+3"}, {"多行\r\n文本", "_x000D_ \x01"}};
  for (const char* name : {"t.csv", "t.xlsx"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(writeTable(dir.path(name), t, error)) << error;
    const Sheet r = readAll(dir.path(name));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.lastRow(), 9);
    EXPECT_EQ(r.cell("A1"), "桩号");
    for (std::size_t i = 0; i < t.rows.size(); ++i)
      for (int c = 0; c < 2; ++c) EXPECT_EQ(r.cell(static_cast<int>(i) + 2, c + 1), t.rows[i][c]);
  }
  const std::string csv = test::readFile(dir.path("t.csv"));
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  // A spreadsheet program opening the file runs no formula: such texts start with "'";
  // numbers stay numbers.
  EXPECT_NE(csv.find("\r\n'=cmd|' /C calc'!A0,'+1+1\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n-1.5,'@SUM(A1)\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n''=x,'abc\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n'-,+3\r\n"), std::string::npos) << csv;
  std::string error;
  EXPECT_FALSE(writeTable(dir.path("t.txt"), t, error));
  EXPECT_FALSE(writeTable(dir.path("no/such/folder/t.csv"), t, error));
  EXPECT_NE(error.find("无法写入表格文件"), std::string::npos);
}

}  // namespace
}  // namespace corvane
