/*
 * Checks the schema that schema::createProjectSchema builds on an in-memory database: the exact
 * table set and two CREATE statements, the creation order, the default settings and overview rows,
 * how bound numbers and texts sort, and that whole-row readers find each column at the position
 * schema.h names. The fixture opens a fresh in-memory database and creates the schema before each
 * test, so every test starts from an empty new project. A last test checks that looksLikeProject
 * tells a bare database from one that has the schema.
 */
#include "store/schema.h"

#include <gtest/gtest.h>

#include "store/sql_database.h"

namespace corvane {
namespace {

class NewProjectSchema : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.openInMemory());
    ASSERT_TRUE(schema::createProjectSchema(db));
  }
  SqlDatabase db;
};

TEST_F(NewProjectSchema, HasExactlyTheEightTablesAndTheirStatements) {
  std::vector<std::string> names = db.listTables(false);
  std::sort(names.begin(), names.end());
  // sqlite_sequence is expected because listTables(false) also lists SQLite's own tables, and the
  // AUTOINCREMENT ids make SQLite create it; both lists are sorted, so only membership is compared
  // here.
  std::vector<std::string> expected = {"设置", "施工资料表", "结论表", "检测桩表", "工程概况表",
                                       "分层表", "取样标贯表", "桩号孔号表", "sqlite_sequence"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(db.scalarText("SELECT sql FROM sqlite_master WHERE name='设置'"),
            "CREATE TABLE '设置' (id INTEGER PRIMARY KEY AUTOINCREMENT,版本,版式,校对,取样差距,"
            "取舍,CAD柱状图模板,报告模板,报告版式,自动校对,插入页码,起始页,插入页码字体,结论)");
  EXPECT_EQ(db.scalarText("SELECT sql FROM sqlite_master WHERE name='取样标贯表'"),
            "CREATE TABLE '取样标贯表' (id INTEGER PRIMARY KEY AUTOINCREMENT,孔号,类型,顶深度,"
            "底深度,样号,抗压强度,实测击数,校正击数,层号,ti)");
  // Creation order is the order of the table list.
  EXPECT_EQ(db.scalarText("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                          "WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid)"),
            "设置,施工资料表,结论表,检测桩表,工程概况表,分层表,取样标贯表,桩号孔号表");
  EXPECT_EQ(db.scalarInteger("SELECT count(*) FROM 桩号孔号表"), 0);
  EXPECT_EQ(db.scalarInteger("SELECT count(*) FROM 分层表"), 0);
}

TEST_F(NewProjectSchema, DefaultRowsAndSettings) {
  ProjectSettings settings(db);
  const std::pair<const char*, const char*> defaults[] = {
      {"版本", "2.1"}, {"版式", "0"}, {"校对", "未校对"}, {"取样差距", "0.30"}, {"取舍", "0"},
      {"CAD柱状图模板", "钻芯柱状图.dwg"}, {"报告模板", "报告模板.doc"}, {"报告版式", "0"},
      {"自动校对", "1"}, {"插入页码", "0"}, {"起始页", "1"}, {"插入页码字体", "13"}, {"结论", "0"}};
  for (const auto& [column, value] : defaults) EXPECT_EQ(settings.read(column), value) << column;
  // The font size default is stored as the text "13", not as an integer.
  EXPECT_EQ(db.scalarText("SELECT typeof(插入页码字体) FROM 设置"), "text");
  EXPECT_EQ(db.scalarInteger("SELECT count(*) FROM 设置"), 1);
  // ifnull keeps the null project name from turning the whole concatenation into null, so one row
  // with id 1 reads "1钻芯法null".
  EXPECT_EQ(db.scalarText("SELECT id || 概况_检测方法 || ifnull(概况_工程名称, 'null') FROM 工程概况表"),
            "1钻芯法null");

  EXPECT_TRUE(settings.write("结论", "1"));
  EXPECT_EQ(settings.read("结论"), "1");
  // Only columns of the settings row are read or written.
  EXPECT_FALSE(settings.write("结论=1 --", "x"));
  EXPECT_EQ(settings.read("id=1; DROP TABLE 设置; --"), "");
}

TEST_F(NewProjectSchema, NumbersSortAsNumbersAndTextsAsTexts) {
  for (const auto& [no, depth] : {std::pair{"9", 9.5f}, std::pair{"10", 10.25f}}) {
    ASSERT_TRUE(db.execute("INSERT INTO 分层表 (层号, 层底深度, 孔号) VALUES (?, ?, 'ZK1')", {no, depth}));
  }
  // 层号 values are bound as strings, so ORDER BY compares texts and "10" comes before "9" ('1' <
  // '9'); the depths are bound as floats and sort as numbers.
  EXPECT_EQ(db.scalarText("SELECT group_concat(层号, ',') FROM (SELECT 层号 FROM 分层表 ORDER BY 层号)"),
            "10,9");
  EXPECT_EQ(db.scalarText("SELECT group_concat(层底深度, ',') FROM (SELECT 层底深度 FROM 分层表 ORDER BY 层底深度)"),
            "9.5,10.25");
  EXPECT_EQ(db.scalarText("SELECT max(层底深度) FROM 分层表"), "10.25");
}

TEST_F(NewProjectSchema, WholeRowsAreReadByTheirNamedPositions) {
  // The readers take the columns of selectRows() at the positions named in schema.h.
  struct Named {
    const char* table;
    int position;
    const char* column;
  };
  const Named named[] = {
      {schema::kHoles, schema::hole::id, "id"},
      {schema::kHoles, schema::hole::孔号, "孔号"},
      {schema::kHoles, schema::hole::比例, "比例"},
      {schema::kHoles, schema::hole::YS, "YS"},
      {schema::kHoles, schema::hole::标贯数量, "标贯数量"},
      {schema::kLayers, schema::layer::层底深度, "层底深度"},
      {schema::kLayers, schema::layer::ti, "ti"},
      {schema::kSamples, schema::sample::抗压强度, "抗压强度"},
      {schema::kSamples, schema::sample::ti, "ti"},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.column);
    SqlRecordset rs = db.prepare(schema::selectRows(n.table));
    ASSERT_TRUE(rs.isValid());
    // selectRows yields one column more than the table's listed columns.
    EXPECT_EQ(rs.columnCount(), static_cast<int>(schema::table(n.table).columns.size()) + 1);
    EXPECT_EQ(rs.columnName(n.position), n.column);
  }
}

TEST(Schema, RecognisesAProjectByItsTables) {
  SqlDatabase empty;
  ASSERT_TRUE(empty.openInMemory());
  // A database with no tables is not a project; once the schema is created, it is.
  EXPECT_FALSE(schema::looksLikeProject(empty));
  ASSERT_TRUE(schema::createProjectSchema(empty));
  EXPECT_TRUE(schema::looksLikeProject(empty));
}

}  // namespace
}  // namespace corvane
