/*
 * Builds text tables for a spreadsheet export, each a list of headings plus rows of cell texts,
 * and picks one by name. The construction and conclusion tables come from the report-table
 * loaders. The overview is a single row under the blank-free captions, and the hole list drops its
 * first column from both headings and rows. Layers and samples go through holeRecords, which sorts
 * the rows by the project's hole order. A builder returns nullopt when a read it makes reports
 * failure.
 */
#include "report/report_export.h"

#include <algorithm>
#include <map>

#include "common/numbers.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "report/project_overview.h"
#include "report/report_tables.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

std::optional<TextTable> reportTable(ProjectDatabase& project, ReportTable which) {
  TextTable t;
  // The headings come from the column definitions and the cells from the loaded rows, so both
  // follow reportColumns' order.
  for (const ReportColumn& c : reportColumns(which)) t.headings.push_back(c.heading);
  std::vector<ReportRow> rows;
  if (!loadReportRows(project, which, rows)) return std::nullopt;
  for (ReportRow& r : rows) t.rows.push_back(std::move(r.cells));
  return t;
}

std::optional<TextTable> overviewTable(ProjectDatabase& project) {
  TextTable t;
  for (const OverviewField& f : overviewFields()) t.headings.push_back(overviewCaption(f));
  std::vector<std::string> values;
  if (!loadOverview(project, values)) return std::nullopt;
  t.rows.push_back(std::move(values));
  return t;
}

std::optional<TextTable> holesTable(ProjectDatabase& project) {
  TextTable t;
  const auto& titles = holeListTitles();
  // The hidden id column is left out.
  t.headings.assign(titles.begin() + 1, titles.end());
  auto rows = holeListRows(project);
  if (!rows) return std::nullopt;
  // Each row drops its first cell too, so the cells stay under their headings.
  for (HoleListRow& r : *rows) t.rows.emplace_back(r.cells.begin() + 1, r.cells.end());
  return t;
}

// A null or empty cell gives an empty text; anything else is read as a number and formatted by
// fixed with 2 places.
std::string depthText(const SqlRecordset& rs, int column) {
  return rs.isNull(column) || rs.text(column).empty() ? std::string() : fixed(rs.real(column), 2);
}

// Rows of one table of hole records, in the hole order, then as the query orders them.
template <typename MakeRow>
std::optional<TextTable> holeRecords(ProjectDatabase& project, std::vector<std::string> headings,
                                     const std::string& sql, MakeRow makeRow) {
  // If the hole order cannot be read, no table is built.
  HoleOrder order;
  if (!order.refresh(project)) return std::nullopt;
  SqlRecordset rs = project.query(sql);
  if (!rs.isValid()) return std::nullopt;
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  while (rs.next()) {
    // positionOf gives 0 for a hole the order lacks. Such holes get size()+1, so they follow all
    // known holes; e.g. with 5 ordered holes, an unknown one sorts as 6.
    const int position = order.positionOf(rs.text(0));
    rows.emplace_back(position ? position : order.size() + 1, makeRow(rs));
  }
  if (rs.failed()) return std::nullopt;
  // A stable sort keeps the query's order (depth, then id) among rows with the same position.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  TextTable t;
  t.headings = std::move(headings);
  for (auto& r : rows) t.rows.push_back(std::move(r.second));
  return t;
}

// The 描述 column appears under 岩土描述 and 风化程度 under 属性.
std::optional<TextTable> layersTable(ProjectDatabase& project) {
  return holeRecords(project, {"孔号", "层号", "层底深度", "岩土描述", "采取率", "岩性花纹", "属性"},
                     std::string("select 孔号, 层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度 from ") +
                         schema::kLayers + " order by 孔号, 层底深度, id",
                     [](const SqlRecordset& rs) {
                       return std::vector<std::string>{rs.text(0), rs.text(1), depthText(rs, 2),
                                                       rs.text(3), rs.text(4), rs.text(5),
                                                       rs.text(6)};
                     });
}

std::optional<TextTable> samplesTable(ProjectDatabase& project) {
  return holeRecords(
      project,
      {"孔号", "层号", "取样类型", "样品编号", "取样顶深度", "取样底深度", "抗压强度", "实测击数",
       "校正击数"},
      std::string("select 孔号, 层号, 类型, 样号, 顶深度, 底深度, 抗压强度, 实测击数, 校正击数 from ") +
          schema::kSamples + " order by 孔号, 顶深度, id",
      [](const SqlRecordset& rs) {
        // Strength is formatted with one decimal only when the cell holds something; otherwise the
        // cell stays empty.
        const bool strength = !rs.isNull(6) && !rs.text(6).empty();
        return std::vector<std::string>{rs.text(0), rs.text(1), rs.text(2), rs.text(3),
                                        depthText(rs, 4), depthText(rs, 5),
                                        strength ? fixed(rs.real(6), 1) : std::string(),
                                        rs.text(7), rs.text(8)};
      });
}

}  // namespace

// The names exportTable accepts.
const std::vector<std::string>& exportTableNames() {
  static const std::vector<std::string> names = {"construction", "conclusions", "overview",
                                                 "holes",        "layers",      "samples"};
  return names;
}

// Exact string comparison; any other name, including one in a different case, gives nullopt.
std::optional<TextTable> exportTable(ProjectDatabase& project, const std::string& name) {
  if (name == "construction") return reportTable(project, ReportTable::Construction);
  if (name == "conclusions") return reportTable(project, ReportTable::Conclusions);
  if (name == "overview") return overviewTable(project);
  if (name == "holes") return holesTable(project);
  if (name == "layers") return layersTable(project);
  if (name == "samples") return samplesTable(project);
  return std::nullopt;
}

}  // namespace corvane
