/*
 * Keeps the project's overview as one row of the overview table and moves it between that row and
 * a vector of 23 texts, indexed in box order P1 … P23. Both columnList and the SET clause are
 * built from the field table, so text i pairs with the column of field i on read and on write.
 * Saving runs inside one EditScope.
 */
#include "report/project_overview.h"

#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// Joins every column name with ", " in field order, e.g. "概况_工程名称, 概况_工程地点, …"; both the select
// and the insert use it.
std::string columnList() {
  std::string list;
  for (const OverviewField& f : overviewFields()) list += std::string(list.empty() ? "" : ", ") + f.column;
  return list;
}

}  // namespace

const std::vector<OverviewField>& overviewFields() {
  static const std::vector<OverviewField> fields = {
      {"P1", "概况_工程名称", "工程名称"},
      {"P2", "概况_工程地点", "工程地点"},
      {"P3", "概况_建设单位", "建设单位"},
      {"P4", "概况_勘察单位", "勘察单位"},
      {"P5", "概况_设计单位", "设计单位"},
      {"P6", "概况_承建单位", "承建单位"},
      {"P7", "概况_桩基施工单位", "桩基施工单位"},
      {"P8", "概况_监理单位", "监理单位"},
      {"P9", "概况_质量监督站", "质量监督站"},
      {"P10", "概况_结构型式", "结构形式"},
      {"P11", "概况_建筑面积", "建筑面积(m²)"},
      {"P12", "概况_桩型", "桩  型"},
      {"P13", "概况_单桩承载力", " 单桩承载力   特征值(kN)"},
      {"P14", "概况_工程桩总数", "工程桩总数(根)"},
      {"P15", "概况_设计桩长", "设计桩长(m)"},
      {"P16", "概况_检测方法", "检测方法"},
      {"P17", "概况_层数", "层  数"},
      {"P18", "概况_开工日期", "开工日期"},
      {"P19", "概况_桩径", "桩径(mm)"},
      {"P20", "概况_设计砼强度", " 桩身砼设计 强度等级(MPa)"},
      {"P21", "概况_检测桩数", "检测桩数(根)"},
      {"P22", "概况_桩端持力层", "桩端持力层"},
      {"P23", "概况_检测日期", "检测日期"},
  };
  return fields;
}

// Drops every ASCII blank from the label, e.g. " 单桩承载力   特征值(kN)" becomes "单桩承载力特征值(kN)".
std::string overviewCaption(const OverviewField& field) {
  std::string out;
  for (const char* p = field.label; *p; ++p)
    if (*p != ' ') out += *p;
  return out;
}

bool loadOverview(ProjectDatabase& project, std::vector<std::string>& values) {
  // Reset to 23 empty texts first, so an empty table or a failed read leaves no stale values.
  values.assign(kOverviewBoxes, std::string());
  // Row 1 first; a file from elsewhere may only have another row.
  SqlRecordset rs = project.query("select " + columnList() + " from " + schema::kOverview +
                                  " order by id=1 desc, id limit 1");
  if (!rs.isValid()) return false;
  // Sorting on id=1 desc puts row 1 ahead of all others; without a row 1, the lowest id comes
  // first.
  if (rs.next()) {
    for (int i = 0; i < kOverviewBoxes; ++i) values[i] = rs.text(i);
    return true;
  }
  // No row at all: true with every text empty, unless stepping through the result failed.
  return !rs.failed();
}

bool saveOverview(ProjectDatabase& project, const std::vector<std::string>& values) {
  // A vector of any other length is refused before anything is written.
  if (values.size() != static_cast<std::size_t>(kOverviewBoxes)) return false;
  std::vector<BindValue> bound(values.begin(), values.end());
  std::string set;
  for (const OverviewField& f : overviewFields())
    set += std::string(set.empty() ? "" : ", ") + f.column + "=?";
  EditScope edit(project, "修改工程概况");
  // Row 1 is updated when it exists; otherwise it is inserted with id 1 and the texts bound in
  // columnList order.
  const bool hasRow =
      project.db().scalarInteger(std::string("select count(*) from ") + schema::kOverview +
                                 " where id=1") > 0;
  if (hasRow) {
    project.write(std::string("UPDATE ") + schema::kOverview + " SET " + set + " WHERE id=1",
                  bound);
  } else {
    std::string marks = "1";
    // Gives "1, ?, ?, …", with 23 placeholders after the literal id.
    for (int i = 0; i < kOverviewBoxes; ++i) marks += ", ?";
    project.write(std::string("INSERT INTO ") + schema::kOverview + " (id, " + columnList() +
                      ") VALUES (" + marks + ")",
                  bound);
  }
  return edit.commit();
}

}  // namespace corvane
