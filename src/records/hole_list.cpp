/*
 * Builds the rows of the hole list: one HoleListRow per hole with twenty text cells laid out like
 * holeListTitles and holeListWidths. The holes are read from the holes table, the derived figures
 * and sample counts of all holes are read once through ListFigures, and rowOf joins them by hole
 * number. holeListRows arranges the rows by the HoleOrder, while holeListRowsSortedBy sorts by the
 * stored column behind a clicked header. A failed read anywhere yields nullopt instead of a
 * partial list.
 */
#include "records/hole_list.h"

#include <unordered_map>

#include "common/numbers.h"
#include "records/derived_values.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "records/records.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// Stored column behind each header, for the header click; nullptr: no sorting.
const char* const kSortKeys[] = {
    "id",     nullptr,  "工程名称", "检测单位", "SX",       "施工桩长", "检测桩长",
    "终孔深度", "砼样数量", "岩样数量", "标贯数量", "沉渣厚度", "设计强度", "设计桩径",
    "桩顶标高", "开孔日期", "终孔日期", "比例",     "检测",     "校对"};

// Every hole, or nothing when a step of the read failed.
std::optional<std::vector<HoleRecord>> readHoles(ProjectDatabase& project, const char* orderBy) {
  // Sorted by the given column and then by id, so rows with equal keys keep a fixed order; the
  // recordset is checked after the loop, so a failure midway drops every row read.
  std::vector<HoleRecord> holes;
  SqlRecordset rs = project.query(schema::selectRows(schema::kHoles) + " order by " + orderBy +
                                  ", id");
  while (rs.next()) holes.push_back(HoleRecord::fromRow(rs));
  if (!rs.isValid() || rs.failed()) return std::nullopt;
  return holes;
}

// What the list computes for every hole, read for all holes at once: one pass over the
// layers and one over the samples instead of four queries a hole, which on a file without the
// hole-number indexes would each scan a whole table.
struct ListFigures {
  // Both maps are keyed by hole number, and read replaces them only when both computations
  // succeed.
  std::unordered_map<std::string, DerivedValues> derived;
  std::unordered_map<std::string, SampleCounts> counts;
  bool read(ProjectDatabase& project) {
    auto d = computeAllDerivedValues(project);
    auto c = countAllSamples(project);
    if (!d || !c) return false;
    derived = std::move(*d);
    counts = std::move(*c);
    return true;
  }
};

// A hole missing from a map, such as one with no layers or samples, gets default figures rather
// than failing the list.
template <typename T>
T figureOf(const std::unordered_map<std::string, T>& map, const std::string& hole) {
  const auto it = map.find(hole);
  return it == map.end() ? T{} : it->second;
}

// serial is the row's place in the list as shown, counted from 1, and not its id; the scale is
// shown as "1:" plus the stored value, e.g. "1:100".
HoleListRow rowOf(const ListFigures& figures, const HoleRecord& h, int serial) {
  const DerivedValues d = figureOf(figures.derived, h.孔号);
  const SampleCounts c = figureOf(figures.counts, h.孔号);
  HoleListRow r;
  r.id = h.id;
  r.孔号 = h.孔号;
  r.SX = h.SX;
  r.cells = {std::to_string(h.id),
             std::to_string(serial),
             h.工程名称,
             h.检测单位,
             h.孔号,
             fixed(h.施工桩长, 2),
             fixed(d.检测桩长, 2),
             fixed(h.终孔深度, 2),
             std::to_string(c.砼样),
             std::to_string(c.岩样),
             std::to_string(c.标贯),
             std::to_string(d.沉渣厚度),
             h.设计强度,
             h.设计桩径,
             fixed(h.桩顶标高, 2),
             h.开孔日期,
             h.终孔日期,
             "1:" + std::to_string(h.比例),
             h.检测,
             h.校对};
  return r;
}

}  // namespace

// Built once and kept; the titles follow the order of the cells made by rowOf.
const std::vector<std::string>& holeListTitles() {
  static const std::vector<std::string> titles = {
      "id",       "序号", "工程名称", "检测单位", "孔号",    "施工桩长", "检测桩长",
      "终孔深度", "砼样", "岩样",     "标贯",     "沉渣(cm)", "设计强度", "设计桩径",
      "桩顶标高", "开孔日期", "终孔日期", "比例尺", "编制",    "校对"};
  return titles;
}

// The id column has width 0.
const std::vector<int>& holeListWidths() {
  static const std::vector<int> widths = {0,  40, 290, 290, 70, 70,  70,  70, 50, 50,
                                          50, 65, 70,  70,  68, 100, 100, 60, 60, 60};
  return widths;
}

namespace {

// The order is refreshed before the holes are read by SX; arrange returns indexes into numbers,
// and each row's serial is the count of rows already placed plus one.
std::optional<std::vector<HoleListRow>> rowsInOrder(ProjectDatabase& project, HoleOrder& order) {
  if (!order.refresh(project)) return std::nullopt;
  const std::optional<std::vector<HoleRecord>> holes = readHoles(project, "SX");
  ListFigures figures;
  if (!holes || !figures.read(project)) return std::nullopt;
  std::vector<std::string> numbers;
  numbers.reserve(holes->size());
  for (const HoleRecord& h : *holes) numbers.push_back(h.孔号);
  std::vector<HoleListRow> rows;
  rows.reserve(holes->size());
  for (const std::size_t i : order.arrange(numbers))
    rows.push_back(rowOf(figures, (*holes)[i], static_cast<int>(rows.size()) + 1));
  return rows;
}

}  // namespace

std::optional<std::vector<HoleListRow>> holeListRows(ProjectSession& session) {
  return rowsInOrder(session.project(), session.order());
}

// A local HoleOrder is used, so the session's order is left as it was.
std::optional<std::vector<HoleListRow>> holeListRows(ProjectDatabase& project) {
  HoleOrder order;
  return rowsInOrder(project, order);
}

// An out-of-range column, or one without a stored key such as 序号, returns an empty list, unlike
// nullopt for a failed read; the number column uses the order's arrangement, and elsewhere the
// serials follow the sorted order.
std::optional<std::vector<HoleListRow>> holeListRowsSortedBy(ProjectSession& session, int column) {
  ProjectDatabase& project = session.project();
  if (column < 0 || column >= static_cast<int>(std::size(kSortKeys)) || !kSortKeys[column])
    return std::vector<HoleListRow>{};
  if (column == kHoleListNumberColumn) return holeListRows(session);
  const std::optional<std::vector<HoleRecord>> holes = readHoles(project, kSortKeys[column]);
  ListFigures figures;
  if (!holes || !figures.read(project)) return std::nullopt;
  std::vector<HoleListRow> rows;
  int serial = 0;
  for (const HoleRecord& h : *holes) rows.push_back(rowOf(figures, h, ++serial));
  return rows;
}

}  // namespace corvane
