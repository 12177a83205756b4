/*
 * Holds the fixed definitions of the eight project tables and turns them into statement text:
 * column lists, placeholder lists and CREATE TABLE statements. createProjectSchema uses them to
 * build a new project, adding the settings row and the overview row. ProjectSettings reads and
 * writes single columns of row 1 of 设置, and only accepts names found in that table's definition.
 */
#include "store/schema.h"

#include <algorithm>

#include "store/sql_database.h"

namespace corvane::schema {

const std::vector<TableDef>& tables() {
  // Built once, on the first call. The column order here fixes the positions that columnList()
  // produces, and the hole, layer and sample enums in schema.h count the same way with id at 0.
  // For example, 孔号 of 桩号孔号表 is read at index 1, and its ti at index 17.
  static const std::vector<TableDef> defs = {
      {kSettings,
       {"版本", "版式", "校对", "取样差距", "取舍", "CAD柱状图模板", "报告模板", "报告版式",
        "自动校对", "插入页码", "起始页", "插入页码字体", "结论"}},
      {kConstruction,
       {"资料_桩号", "资料_桩径", "资料_施工桩长", "资料_设计顶标高", "资料_检测顶标高",
        "资料_施工底标高", "资料_浇灌日期", "资料_设计强度", "资料_设计沉渣厚度",
        "资料_设计持力层岩性"}},
      {kConclusions,
       {"结论_桩号", "结论_桩身类别", "结论_砼强度代表值", "结论_检测桩长比较", "结论_沉渣厚度",
        "结论_持力层岩土性状", "结论_综合评价"}},
      {kTestedPiles, {"桩号", "孔1", "孔2", "孔3", "孔4", "孔5", "孔6"}},
      {kOverview,
       {"概况_工程名称", "概况_工程地点", "概况_建设单位", "概况_勘察单位", "概况_设计单位",
        "概况_承建单位", "概况_桩基施工单位", "概况_监理单位", "概况_质量监督站", "概况_结构型式",
        "概况_建筑面积", "概况_桩型", "概况_单桩承载力", "概况_工程桩总数", "概况_设计桩长",
        "概况_检测方法", "概况_层数", "概况_开工日期", "概况_桩径", "概况_设计砼强度",
        "概况_检测桩数", "概况_桩端持力层", "概况_检测日期"}},
      {kLayers, {"层号", "层底深度", "描述", "采取率", "岩性花纹", "风化程度", "孔号", "ti"}},
      {kSamples,
       {"孔号", "类型", "顶深度", "底深度", "样号", "抗压强度", "实测击数", "校正击数", "层号", "ti"}},
      {kHoles,
       {"孔号", "类型", "工程名称", "检测单位", "施工桩长", "设计强度", "设计桩径", "桩顶标高",
        "开孔日期", "终孔日期", "比例", "检测", "校对", "图头", "终孔深度", "备注", "ti", "SX", "YS",
        "检测桩长", "沉渣厚度", "砼样数量", "岩样数量", "标贯数量"}},
  };
  return defs;
}

const TableDef& table(const std::string& name) {
  for (const TableDef& t : tables())
    if (name == t.name) return t;
  // An unknown name does not fail: it falls back to the first definition, which is 设置.
  return tables().front();
}

std::string columnList(const TableDef& t) {
  // Always starts with id. For 检测桩表 this gives "id, 桩号, 孔1, 孔2, 孔3, 孔4, 孔5, 孔6".
  std::string list = "id";
  for (const std::string& c : t.columns) list += ", " + c;
  return list;
}

std::string placeholders(std::size_t n) {
  std::string s;
  // Every mark after the first is preceded by a comma. n = 3 gives "?, ?, ?", and n = 0 gives an
  // empty string.
  for (std::size_t i = 0; i < n; ++i) s += i ? ", ?" : "?";
  return s;
}

std::string selectRows(const char* name) {
  return "select " + columnList(table(name)) + " from " + name;
}

std::string createStatement(const TableDef& t) {
  std::vector<ColumnDef> cols;
  // The id column always comes first, as an integer primary key with AUTOINCREMENT. Only the
  // table's own columns follow it.
  cols.push_back(ColumnDef{"id", ColumnType::Integer, "", 0,
                           ColumnFlag::PrimaryKey | ColumnFlag::AutoIncrement});
  for (const std::string& c : t.columns) cols.push_back(ColumnDef{c});
  return SqlDatabase::createTableSql(t.name, cols);
}

bool createProjectSchema(SqlDatabase& db,
                         const std::vector<std::pair<std::string, std::string>>& settings) {
  const std::vector<std::string>& settingColumns = table(kSettings).columns;
  // There is one built-in value for each of the 13 columns of 设置, in the same order as those
  // columns. Given settings overwrite values by position: ("取舍", "1") finds 取舍 at index 4 and sets
  // values[4] to "1". A name that appears twice keeps its last value.
  std::vector<std::string> values = {"2.1", "0", "未校对", "0.30", "0", "钻芯柱状图.dwg",
                                     "报告模板.doc", "0", "1", "0", "1", "13", "0"};
  for (const auto& [column, value] : settings) {
    auto it = std::find(settingColumns.begin(), settingColumns.end(), column);
    if (it != settingColumns.end()) values[it - settingColumns.begin()] = value;
  }
  bool ok = true;
  for (const TableDef& t : tables()) {
    const bool created = db.execute(createStatement(t));
    ok = ok && created;
    // If a table cannot be created, its default rows are skipped. The loop still goes on to create
    // the remaining tables.
    if (!created) continue;
    if (std::string(t.name) == kSettings) {
      // The values stand in the order of the table's columns.
      std::string names, marks;
      for (const std::string& c : settingColumns) {
        names += (names.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
      }
      std::vector<BindValue> bound(values.begin(), values.end());
      // The insert is evaluated before `ok`, so it runs even when an earlier statement has already
      // failed.
      ok = db.execute(std::string("INSERT INTO ") + kSettings + " (" + names + ") VALUES (" +
                          marks + ")",
                      bound) &&
           ok;
    } else if (std::string(t.name) == kOverview) {
      // Only the test-method column is filled in. Every other column of the overview row starts
      // empty.
      ok = db.execute("INSERT INTO 工程概况表 (概况_检测方法) VALUES (?)", {"钻芯法"}) && ok;
    }
  }
  return ok;
}

bool createLookupIndexes(SqlDatabase& db) {
  // Both indexes are attempted before the results are combined, so a failure on the first does not
  // skip the second.
  const bool layers = db.createIndex("分层表_孔号", kLayers, "孔号");
  const bool samples = db.createIndex("取样标贯表_孔号", kSamples, "孔号");
  return layers && samples;
}

bool looksLikeProject(SqlDatabase& db) {
  // The tables the log and the hole list cannot do without.
  return db.tableExists(kHoles) && db.tableExists(kLayers) && db.tableExists(kSamples) &&
         db.tableExists(kSettings);
}

}  // namespace corvane::schema

namespace corvane {

namespace {
bool isSettingsColumn(const std::string& column) {
  const auto& cols = schema::table(schema::kSettings).columns;
  return std::find(cols.begin(), cols.end(), column) != cols.end();
}
}  // namespace

std::string ProjectSettings::read(const std::string& column) const {
  // The column name is pasted into the statement text, so only names found in the 设置 definition
  // ever reach it. Any other name reads as empty. Row 1 is the single row that createProjectSchema
  // inserts.
  if (!isSettingsColumn(column)) return {};
  return db_.scalarText("select " + column + " from 设置 where id=1");
}

bool ProjectSettings::write(const std::string& column, const std::string& value) {
  // Unknown names return false without touching the database.
  if (!isSettingsColumn(column)) return false;
  return db_.execute("UPDATE 设置 SET " + column + "=? WHERE id=1", {value});
}

}  // namespace corvane
