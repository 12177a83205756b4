/*
 * Builds the rows of the hole-selection dialog from a project database and turns selected row
 * indices into a print selection. Both row builders read every hole through readListed, ordered by
 * SX then id, and rowOf formats each hole into cells in the order holeSelectionColumns lists. For
 * the open project, the session's hole order is refreshed first, and its arrangement sets both the
 * row order and 序号. Another project's file keeps its stored order. A failed read yields nothing
 * rather than a partial list.
 */
#include "exchange/hole_selection.h"

#include <algorithm>

#include "common/numbers.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "records/records.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// 设计桩径, the dates and 终孔深度 are shown as stored, so they are read as texts.
struct Listed {
  std::int64_t id = 0;
  std::string 孔号, 施工桩长, 设计桩径, 开孔日期, 终孔日期, 终孔深度;
  float 施工桩长Value = 0;
};

// Every hole, or nothing when a step of the read failed.
std::optional<std::vector<Listed>> readListed(SqlDatabase& db) {
  std::vector<Listed> holes;
  SqlRecordset rs = db.prepare(std::string("select id, 孔号, 施工桩长, 设计桩径, 开孔日期, 终孔日期, "
                                           "终孔深度 from ") +
                               schema::kHoles + " order by SX, id");
  while (rs.next()) {
    Listed h;
    h.id = rs.integer64(0);
    h.孔号 = rs.text(1);
    h.施工桩长Value = rs.real(2);
    h.设计桩径 = rs.text(3);
    h.开孔日期 = rs.text(4);
    h.终孔日期 = rs.text(5);
    h.终孔深度 = rs.text(6);
    holes.push_back(std::move(h));
  }
  // The checks come after the loop, so a read that ended early returns nothing instead of the
  // holes gathered so far.
  if (!rs.isValid() || rs.failed()) return std::nullopt;
  return holes;
}

SelectionRow rowOf(const Listed& h, int serial) {
  SelectionRow r;
  r.id = h.id;
  r.serial = serial;
  r.孔号 = h.孔号;
  // cells[1] is the 序号 text that printSelection hands on.
  r.cells = {std::to_string(h.id), std::to_string(serial), h.孔号, fixed(h.施工桩长Value, 2),
             h.设计桩径, h.开孔日期, h.终孔日期, h.终孔深度};
  return r;
}

}  // namespace

const std::vector<SelectionColumn>& holeSelectionColumns() {
  static const std::vector<SelectionColumn> columns = {
      {"ID", 0, false},         {"序号", 39, false},      {"检测桩号", 70, false},
      {"施工桩长", 70, true},   {"设计桩径", 70, true},   {"开孔日期", 100, true},
      {"终孔日期", 100, true},  {"终孔深度", 68, true}};
  return columns;
}

std::optional<std::vector<SelectionRow>> holeSelectionRows(ProjectSession& session) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  // The order is refreshed before the holes are read, so arrange works on the order currently
  // stored.
  if (!order.refresh(project)) return std::nullopt;
  const std::optional<std::vector<Listed>> holes = readListed(project.db());
  if (!holes) return std::nullopt;
  std::vector<std::string> numbers;
  numbers.reserve(holes->size());
  for (const Listed& h : *holes) numbers.push_back(h.孔号);
  // "序号" must be the position the order in memory gives.
  std::vector<SelectionRow> rows;
  rows.reserve(holes->size());
  // arrange yields indices into numbers, and the serial counts the rows already pushed: indices
  // {2,0,1} give hole 2 the 序号 1.
  for (const std::size_t i : order.arrange(numbers))
    rows.push_back(rowOf((*holes)[i], static_cast<int>(rows.size()) + 1));
  return rows;
}

std::optional<std::vector<SelectionRow>> holeSelectionRows(SqlDatabase& other) {
  const std::optional<std::vector<Listed>> holes = readListed(other);
  if (!holes) return std::nullopt;
  std::vector<SelectionRow> rows;
  int serial = 0;
  for (const Listed& h : *holes) rows.push_back(rowOf(h, ++serial));
  return rows;
}

std::vector<PrintHole> printSelection(const std::vector<SelectionRow>& rows,
                                      std::vector<int> selectedRows) {
  // Duplicates and out-of-range indices fall away: {3,1,3,-1} with three rows leaves only row 1.
  std::sort(selectedRows.begin(), selectedRows.end());
  selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
  std::vector<PrintHole> selection;
  for (int i : selectedRows)
    if (i >= 0 && i < static_cast<int>(rows.size()))
      selection.push_back({rows[i].孔号, rows[i].cells[1]});
  return selection;
}

}  // namespace corvane
