/*
 * Tests of the report tables for construction data and conclusions, and of the project overview.
 * They cover exact round trips of cell text, sorting and moving rows, deleting after a
 * confirmation, two-decimal formatting and row checks. Imports from CSV and xlsx sheets are
 * tested, including progress reports, giving up part way and refusal. construction() adds a row
 * and returns its row id; piles() renders the stored rows as "id=first cell". Expectations
 * therefore check the order and the ids the rows keep.
 */
#include "report/report_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../records/project_fixture.h"
#include "report/project_overview.h"

namespace corvane {
namespace {

class ReportTables : public test::ProjectFixture {
 protected:
  std::int64_t construction(const std::string& pile, const std::string& rest = "") {
    // The row id is read right after the insert, so it belongs to this row.
    EXPECT_TRUE(addReportRow(project, ReportTable::Construction, {pile, rest}));
    return project.db().lastInsertRowId();
  }
  std::vector<std::string> piles(ReportTable t = ReportTable::Construction) {
    std::vector<ReportRow> rows;
    EXPECT_TRUE(loadReportRows(project, t, rows));
    std::vector<std::string> out;
    for (const ReportRow& r : rows) out.push_back(std::to_string(r.id) + "=" + r.cells[0]);
    return out;
  }
};

TEST_F(ReportTables, TextsRoundTripAsTyped) {
  // Quotes, a newline, a long text, SQL-like text and empty cells in the middle must all come back
  // unchanged.
  const std::vector<std::string> odd = {"1'#", "含\"引号\"", "两\n行", std::string(5000, 'x'),
                                        "", "'); drop table 结论表; --", "中风化", "", "", "末"};
  ASSERT_TRUE(addReportRow(project, ReportTable::Construction, odd));
  const std::int64_t id = project.db().lastInsertRowId();
  EXPECT_TRUE(project.isChanged());
  EXPECT_EQ(loadReportRow(project, ReportTable::Construction, id)->cells, odd);
  std::vector<std::string> conclusion = {"2#", "Ⅰ类", "41.7", "符合", "3", "中风化", "完整'\""};
  ASSERT_TRUE(addReportRow(project, ReportTable::Conclusions, conclusion));
  conclusion[1] = "Ⅱ类";
  ASSERT_TRUE(changeReportRow(project, ReportTable::Conclusions, project.db().lastInsertRowId(),
                              conclusion));
  std::vector<ReportRow> rows;
  ASSERT_TRUE(loadReportRows(project, ReportTable::Conclusions, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells, conclusion);
  // An id with no row gives an empty optional, not an empty row.
  EXPECT_FALSE(loadReportRow(project, ReportTable::Conclusions, 99).has_value());
}

TEST_F(ReportTables, SortPutsPilesInHoleOrderIntoTheSmallestIds) {
  construction("9", "a");
  const std::int64_t gone = construction("x");
  construction("2", "b");
  construction("5", "c");
  // Deleting the second row leaves the ids 1, 3 and 4.
  ASSERT_TRUE(project.write("delete from 施工资料表 where id=?", {static_cast<long long>(gone)}));
  ASSERT_TRUE(sortConstructionRows(project));
  // Sorting reuses the existing ids in ascending order and moves the contents, so pile "2" lands
  // in id 1 and id 2 stays unused.
  EXPECT_EQ(piles(), (std::vector<std::string>{"1=2", "3=5", "4=9"}));
  // The whole row moves with its pile number.
  EXPECT_EQ(loadReportRow(project, ReportTable::Construction, 1)->cells[1], "b");

  project.write("delete from 施工资料表");
  // Numeric parts are compared as numbers: 9 comes before 10 and ZK2 before ZK10. Duplicate
  // numbers are kept.
  for (const char* p : {"12-1", "10", "9", "2", "ZK2", "ZK10", "2"}) construction(p);
  ASSERT_TRUE(sortConstructionRows(project));
  std::vector<std::string> order;
  for (const std::string& s : piles()) order.push_back(s.substr(s.find('=') + 1));
  EXPECT_EQ(order, (std::vector<std::string>{"2", "2", "9", "10", "12-1", "ZK2", "ZK10"}));
}

TEST_F(ReportTables, MovingExchangesContentsAndKeepsIds) {
  for (const char* p : {"A", "B", "C"}) construction(p);
  // Marked as saved, so the boundary moves below can be shown to leave the project unchanged.
  project.markSaved();
  std::vector<ReportRow> rows;
  ASSERT_TRUE(loadReportRows(project, ReportTable::Construction, rows));
  // Last row down and first row up change nothing.
  EXPECT_EQ(moveConstructionRow(project, rows, 2, +1), 2);
  EXPECT_EQ(moveConstructionRow(project, rows, 0, -1), 0);
  EXPECT_FALSE(project.isChanged());
  EXPECT_EQ(piles(), (std::vector<std::string>{"1=A", "2=B", "3=C"}));

  EXPECT_EQ(moveConstructionRow(project, rows, 2, -1), 1);
  EXPECT_EQ(piles(), (std::vector<std::string>{"1=A", "2=C", "3=B"}));
  // The loaded vector is updated in place: index 1 keeps id 2 but now holds pile C.
  EXPECT_EQ(rows[1].id, 2);
  EXPECT_EQ(rows[1].cells[0], "C");
  EXPECT_EQ(moveConstructionRow(project, rows, 0, +1), 1);
  EXPECT_EQ(piles(), (std::vector<std::string>{"1=C", "2=A", "3=B"}));
  EXPECT_TRUE(project.isChanged());
}

TEST_F(ReportTables, DeleteAsksWithThePileNumber) {
  construction("7#");
  ASSERT_TRUE(addReportRow(project, ReportTable::Conclusions, {"8#"}));
  std::vector<ReportRow> rows;
  ASSERT_TRUE(loadReportRows(project, ReportTable::Construction, rows));
  // With No the call returns false and the row stays. The question names the table and the pile
  // number and shows a Warning icon.
  prompt.answers = {Answer::No};
  EXPECT_FALSE(deleteReportRow(project, ReportTable::Construction, rows[0]));
  EXPECT_EQ(count("select count(*) from 施工资料表"), 1);
  EXPECT_EQ(prompt.calls.back().text, "是否删除施工资料：7#");
  EXPECT_EQ(prompt.calls.back().icon, Icon::Warning);
  prompt.answers = {Answer::Yes};
  EXPECT_TRUE(deleteReportRow(project, ReportTable::Construction, rows[0]));
  EXPECT_EQ(count("select count(*) from 施工资料表"), 0);
  // The same vector is reloaded with the conclusion rows, whose question uses the conclusion
  // label.
  ASSERT_TRUE(loadReportRows(project, ReportTable::Conclusions, rows));
  prompt.answers = {Answer::Yes};
  EXPECT_TRUE(deleteReportRow(project, ReportTable::Conclusions, rows[0]));
  EXPECT_EQ(prompt.calls.back().text, "是否删除结论：8#");
}

TEST(TwoDecimalField, RewritesNumbersAndKeepsTextThatIsNoNumber) {
  // A text that is no number is kept as typed, never turned into 0.00.
  const std::pair<const char*, const char*> cases[] = {
      {"12.5", "12.50"}, {"", "0.00"},   {"abc", "abc"},     {"5.335", "5.34"},
      {" 3 ", "3.00"},   {"-16", "-16.00"}, {"-0.004", "0.00"}, {"12.5m", "12.5m"}};
  for (const auto& [typed, shown] : cases) EXPECT_EQ(twoDecimalField(typed), shown) << typed;
  // Construction columns 2 and 5 are two-decimal fields and column 1 is not; conclusion column 2
  // is not one either.
  EXPECT_TRUE(isTwoDecimalField(ReportTable::Construction, 2));
  EXPECT_TRUE(isTwoDecimalField(ReportTable::Construction, 5));
  EXPECT_FALSE(isTwoDecimalField(ReportTable::Construction, 1));
  EXPECT_FALSE(isTwoDecimalField(ReportTable::Conclusions, 2));
}

TEST(CheckReportRow, RefusesABlankPileAndNumberFieldsThatHoldNoNumber) {
  struct Case {
    ReportTable table;
    std::vector<std::string> cells;
    std::optional<int> column;
    std::string message;
  };
  // Only the first wrong cell is reported. A blank pile number, even one of spaces, is reported at
  // column 0 before the "abc" in column 2. "1.2m" is accepted in column 1, which is no number
  // field, and an empty column 3 passes while "8.5m" there is refused.
  const Case cases[] = {
      {ReportTable::Construction, {"1#", "1.2m", "24.50", "", "8.50", "-16.00", "C30"}, {}, ""},
      {ReportTable::Construction, {" ", "1.20", "abc"}, 0, "请输入桩号！"},
      {ReportTable::Construction, {"1#", "", "24.50", "8.5m"}, 3,
       "“设计桩顶标高(m)”必须是数字，“8.5m”不是数字，请重新输入。"},
      // Conclusions have no number fields: any text is kept.
      {ReportTable::Conclusions, {"1#", "Ⅱ类", "约32"}, {}, ""},
      {ReportTable::Conclusions, {""}, 0, "请输入桩号！"},
  };
  for (const Case& c : cases) {
    const auto wrong = checkReportRow(c.table, c.cells);
    ASSERT_EQ(wrong.has_value(), c.column.has_value()) << c.cells[0];
    if (!wrong) continue;
    EXPECT_EQ(wrong->column, *c.column);
    EXPECT_EQ(wrong->message, c.message);
  }
}

TEST_F(ReportTables, ImportReadsPastBlankRowsAndSkipsTheHeading) {
  const std::string sheet = dir.path("t.csv");
  // CRLF line ends, a quoted comma and a quoted newline must be read. The first row is taken as a
  // heading and skipped. The row with an empty first cell and the blank line are skipped. Cells up
  // to J are read and K is dropped.
  test::writeFile(sheet,
                  "桩号,桩径(m)\r\n1#,1.20\r\n2#,1.00\r\n3#,\"含,逗号\"\r\n,孤立的B列\r\n"
                  "\r\n4#,\"两\n行\",,,,,,,,J列,K列不读\r\n5#\r\n");
  ASSERT_TRUE(importReportRows(project, ReportTable::Construction, sheet).has_value());
  EXPECT_EQ(prompt.calls.back().text, "已导入5行。");
  EXPECT_EQ(piles(), (std::vector<std::string>{"1=1#", "2=2#", "3=3#", "4=4#", "5=5#"}));
  const auto fourth = loadReportRow(project, ReportTable::Construction, 4);
  EXPECT_EQ(fourth->cells[1], "两\n行");
  EXPECT_EQ(fourth->cells[9], "J列");
  EXPECT_EQ(loadReportRow(project, ReportTable::Construction, 3)->cells[1], "含,逗号");
  EXPECT_TRUE(project.isChanged());

  // A first row that is data is imported; conclusions take cells A to G.
  test::writeFile(sheet, "9#,Ⅰ类,40.1,符合,2,中风化,完整,H不读\n");
  ASSERT_EQ(importReportRows(project, ReportTable::Conclusions, sheet), 1);
  EXPECT_EQ(loadReportRow(project, ReportTable::Conclusions, 1)->cells,
            (std::vector<std::string>{"9#", "Ⅰ类", "40.1", "符合", "2", "中风化", "完整"}));
}

TEST_F(ReportTables, UnreadableOrEmptySheetsImportNothing) {
  // A file named .xls that holds CSV text is refused as no spreadsheet, and a missing file is
  // refused too. Both get an Error prompt with the reason and the path.
  test::writeFile(dir.path("fake.xls"), "1#,2#\n");
  test::writeFile(dir.path("empty.csv"), "\r\n,only B\r\n");
  const std::pair<const char*, const char*> refused[] = {{"fake.xls", "不是表格文件"},
                                                         {"missing.xlsx", "文件不存在"}};
  for (const auto& [name, why] : refused) {
    EXPECT_FALSE(importReportRows(project, ReportTable::Construction, dir.path(name)).has_value());
    EXPECT_EQ(prompt.calls.back().text,
              std::string("无法读取表格文件！（") + why + "） [" + dir.path(name) + "]");
    EXPECT_EQ(prompt.calls.back().icon, Icon::Error);
  }
  // A sheet with only a blank row and a row without a pile number imports 0 rows, writes nothing
  // and leaves the project unchanged.
  EXPECT_EQ(importReportRows(project, ReportTable::Construction, dir.path("empty.csv")), 0);
  EXPECT_EQ(prompt.calls.back().text, "已导入0行。");
  EXPECT_EQ(count("select count(*) from 施工资料表"), 0);
  EXPECT_FALSE(project.isChanged());
}

TEST_F(ReportTables, ALargeImportIsOneEditThatCanBeGivenUp) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 10000; ++i) rows.push_back({std::to_string(i) + "#", "1.00"});
  int reports = 0;
  // The callback returns false on its third report. The whole append is then given up: no row is
  // stored and the project stays unchanged.
  EXPECT_FALSE(appendReportRows(project, ReportTable::Construction, rows, [&](int done, int total) {
                 EXPECT_EQ(total, 10000);
                 return ++reports < 3;
               }).has_value());
  EXPECT_EQ(count("select count(*) from 施工资料表"), 0);
  EXPECT_FALSE(project.isChanged());
  int last = -1;
  // The comma expression records done and returns true; the last report equals the row count.
  EXPECT_EQ(appendReportRows(project, ReportTable::Construction, rows,
                             [&](int done, int) { return (last = done), true; }),
            10000);
  EXPECT_EQ(last, 10000);
  EXPECT_EQ(count("select count(*) from 施工资料表"), 10000);
}

// A sheet is imported as it is read, in blocks; one refused on the way (here a row number
// far beyond the format, which was once counted up to for ever) leaves the table as it was.
TEST_F(ReportTables, ASheetRefusedOnTheWayImportsNothing) {
  const std::string sheet = dir.path("far.xlsx");
  std::string rows;
  // 1200 ordinary rows come first, then a row numbered 2000000000, far beyond the sheet limit of
  // 1048576 rows.
  for (int i = 1; i <= 1200; ++i)
    rows += "<row r=\"" + std::to_string(i) + "\"><c t=\"inlineStr\"><is><t>" + std::to_string(i) +
            "#</t></is></c></row>";
  rows += R"(<row r="2000000000"><c t="inlineStr"><is><t>far</t></is></c></row>)";
  // Writes a minimal xlsx with Python's zipfile: just a workbook and one sheet using inline
  // strings.
  const std::string script =
      "import zipfile\n"
      "ws = '<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
      rows +
      "</sheetData></worksheet>'\n"
      "wb = '<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets><sheet name=\"S\" sheetId=\"1\"/></sheets></workbook>'\n"
      "with zipfile.ZipFile(r'" + sheet + "', 'w') as z:\n"
      "    z.writestr('xl/workbook.xml', wb)\n"
      "    z.writestr('xl/worksheets/sheet1.xml', ws)\n";
  test::writeFile(dir.path("make.py"), script);
  // Needs python3 at that path; a non-zero exit fails the test here.
  ASSERT_EQ(std::system(("/usr/bin/python3 " + dir.path("make.py")).c_str()), 0);

  // The 1200 rows read before the bad row are not kept: the status is RowOutOfRange and no count
  // is given.
  const SheetImport import = importSheetRows(project, ReportTable::Construction, sheet);
  EXPECT_EQ(import.sheet.status, SheetStatus::RowOutOfRange);
  EXPECT_FALSE(import.added.has_value());
  EXPECT_EQ(count("select count(*) from 施工资料表"), 0);
  EXPECT_FALSE(project.isChanged());
  // The import shows the refusal with the bad row number and the limit.
  EXPECT_FALSE(importReportRows(project, ReportTable::Construction, sheet).has_value());
  EXPECT_EQ(prompt.calls.back().text,
            "无法读取表格文件！（行号2000000000超出范围，表格最多1048576行） [" + sheet + "]");

  // Without that row it imports whole, a block at a time, and tells how far it has read.
  test::writeFile(dir.path("rows.csv"), [] {
    std::string text;
    for (int i = 1; i <= 1200; ++i) text += std::to_string(i) + "#,1.00\n";
    return text;
  }());
  int last = -1;
  // Every report gives a total of 1000 and a done count that never goes back, ending at 1000,
  // while all 1200 rows are added.
  EXPECT_EQ(importReportRows(project, ReportTable::Construction, dir.path("rows.csv"),
                             [&](int done, int total) {
                               EXPECT_EQ(total, 1000);
                               EXPECT_GE(done, last);
                               last = done;
                               return true;
                             }),
            1200);
  EXPECT_EQ(last, 1000);
  EXPECT_EQ(count("select count(*) from 施工资料表"), 1200);
}

TEST_F(ReportTables, OverviewOfANewProjectAndItsSave) {
  std::vector<std::string> values;
  ASSERT_TRUE(loadOverview(project, values));
  ASSERT_EQ(values.size(), 23u);
  // A new project has 23 overview values, all empty except index 15, which holds a default text.
  for (int i = 0; i < 23; ++i) EXPECT_EQ(values[i], i == 15 ? "钻芯法" : "") << i;
  EXPECT_EQ(overviewFields()[15].box, std::string("P16"));

  // Quotes, a newline and a long text must survive save and load.
  values[0] = "工程'\"\n名称";
  values[22] = std::string(3000, 'y');
  ASSERT_TRUE(saveOverview(project, values));
  EXPECT_TRUE(project.isChanged());
  std::vector<std::string> back;
  ASSERT_TRUE(loadOverview(project, back));
  EXPECT_EQ(back, values);

  // A file from elsewhere without row 1: saving inserts it.
  ASSERT_TRUE(project.write("update 工程概况表 set id=7"));
  ASSERT_TRUE(loadOverview(project, back));
  EXPECT_EQ(back, values);
  values[1] = "地点";
  ASSERT_TRUE(saveOverview(project, values));
  EXPECT_EQ(text("select 概况_工程地点 from 工程概况表 where id=1"), "地点");
  ASSERT_TRUE(loadOverview(project, back));
  EXPECT_EQ(back, values);
}

}  // namespace
}  // namespace corvane
