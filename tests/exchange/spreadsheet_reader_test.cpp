#include "exchange/spreadsheet_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

void expectSheet(const SpreadsheetReader& r) {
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
  SpreadsheetReader r;
  ASSERT_TRUE(r.open(dir.path("t.xls")));
  expectSheet(r);
  r.close();
  EXPECT_EQ(r.cell("A1"), "");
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
  SpreadsheetReader r;
  ASSERT_TRUE(r.open(dir.path("t.xlsx")));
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
    SpreadsheetReader r;
    ASSERT_TRUE(r.open(dir.path(name)));
    EXPECT_EQ(r.lastRow(), 5);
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
  for (const char* name : {"missing.xls", "noworkbook.xlsx", "cut.xlsx", "text.xls", "text.xlsx",
                           "empty.xls", "ole.xls", "binary.csv", "nul.csv"}) {
    SpreadsheetReader r;
    EXPECT_FALSE(r.open(dir.path(name))) << name;
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(r.cell("A1"), "") << name;
  }
  SpreadsheetReader folder;
  EXPECT_FALSE(folder.open(dir.dir().string()));
}

// Found by fuzzing: an .xls whose string claims more characters than its record holds (the
// workbook library copies past its buffer: under the sanitizers this kills the reading
// child, without them the library answers an empty sheet), and an .xlsx whose entry declares
// 4 GB (read by its declared size, it took that much memory).
TEST(SpreadsheetReader, DamagedWorkbooksCostARefusalNotTheProgram) {
  SpreadsheetReader xls;
  if (xls.open(CORVANE_TEST_DATA "/damaged-sst-length.xls")) EXPECT_EQ(xls.lastRow(), 0);
  SpreadsheetReader xlsx;
  EXPECT_FALSE(xlsx.open(CORVANE_TEST_DATA "/huge-entry-size.xlsx"));
  EXPECT_FALSE(xlsx.isOpen());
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

// What the table writer writes, the reader reads back cell for cell, in both formats.
TEST(TableWriter, WrittenTablesReadBackUnchanged) {
  test::TempDir dir;
  TextTable t;
  t.headings = {"桩号", "说明"};
  t.rows = {{"1#", "含,逗号与\"引号\"\n第二行"}, {"2#", ""}, {" 12-1 ", std::string(5000, 'x')}};
  for (const char* name : {"t.csv", "t.xlsx"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(writeTable(dir.path(name), t, error)) << error;
    SpreadsheetReader r;
    ASSERT_TRUE(r.open(dir.path(name)));
    EXPECT_EQ(r.lastRow(), 4);
    EXPECT_EQ(r.cell("A1"), "桩号");
    for (std::size_t i = 0; i < t.rows.size(); ++i)
      for (int c = 0; c < 2; ++c) EXPECT_EQ(r.cell(static_cast<int>(i) + 2, c + 1), t.rows[i][c]);
  }
  EXPECT_EQ(test::readFile(dir.path("t.csv")).substr(0, 3), "\xEF\xBB\xBF");
  std::string error;
  EXPECT_FALSE(writeTable(dir.path("t.txt"), t, error));
  EXPECT_FALSE(writeTable(dir.path("no/such/folder/t.csv"), t, error));
  EXPECT_NE(error.find("无法写入表格文件"), std::string::npos);
}

}  // namespace
}  // namespace corvane
