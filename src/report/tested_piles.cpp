/*
 * Keeps the grouping of holes into tested piles. PileRow is one row of 检测桩表. loadTestedPiles and
 * saveTestedPiles read and replace that table by column position. PileGrouping edits a copy of the
 * rows in memory. The edits that take a selection first pass it through sorted(), which orders it,
 * removes duplicates and drops indexes outside the list; any edit that changes rows_ sets
 * modified_. save() writes rows_ through saveTestedPiles and clears modified_ only when that
 * succeeds, and proposePileNumber suggests the number for a merge from the merged holes.
 */
#include "report/tested_piles.h"

#include <algorithm>

#include "common/gbk.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// The columns of 检测桩表 in list order: 桩号, 孔1 … 孔6.
std::string columnList() {
  // The column order is what loadTestedPiles reads by position (0 the pile number, 1 to kPileHoles
  // the holes) and what the seven placeholders of saveTestedPiles bind to in turn.
  std::string cols;
  for (const std::string& c : schema::table(schema::kTestedPiles).columns)
    cols += (cols.empty() ? "" : ", ") + c;
  return cols;
}

}  // namespace

std::vector<std::string> PileRow::listedHoles() const {
  std::vector<std::string> out;
  for (const std::string& h : holes)
    if (!h.empty()) out.push_back(h);
  return out;
}

std::vector<std::string> PileRow::leadingHoles() const {
  std::vector<std::string> out;
  for (const std::string& h : holes) {
    // Stops at the first gap: the holes A, "", B give A alone, where listedHoles() gives A and B.
    if (h.empty()) break;
    out.push_back(h);
  }
  return out;
}

PileRow PileRow::singleHole(const std::string& hole) {
  PileRow r;
  r.holes[0] = hole;
  return r;
}

bool everyRowHasPile(const std::vector<PileRow>& rows) {
  // An empty list gives false, so the statistics never start on no piles.
  return !rows.empty() &&
         std::none_of(rows.begin(), rows.end(), [](const PileRow& r) { return r.桩号.empty(); });
}

std::optional<std::vector<PileRow>> loadTestedPiles(ProjectDatabase& project) {
  SqlRecordset rs = project.query("SELECT " + columnList() + " FROM [" +
                                  std::string(schema::kTestedPiles) + "] ORDER BY id");
  if (!rs.isValid()) return std::nullopt;
  std::vector<PileRow> rows;
  while (rs.next()) {
    PileRow r;
    r.桩号 = rs.text(0);
    for (int i = 0; i < kPileHoles; ++i) r.holes[static_cast<std::size_t>(i)] = rs.text(i + 1);
    rows.push_back(std::move(r));
  }
  // An error while stepping through the rows discards those read so far rather than returning part
  // of the table.
  if (rs.failed()) return std::nullopt;
  return rows;
}

bool saveTestedPiles(ProjectDatabase& project, const std::vector<PileRow>& rows) {
  EditScope edit(project, "钻孔整合");
  // The delete and the inserts share one EditScope, and commit() decides whether either takes
  // effect; with no rows the table is left empty.
  project.write("DELETE FROM [" + std::string(schema::kTestedPiles) + "]");
  std::vector<std::vector<BindValue>> values;
  for (const PileRow& r : rows) {
    std::vector<BindValue> v{r.桩号};
    for (const std::string& h : r.holes) v.emplace_back(h);
    values.push_back(std::move(v));
  }
  if (!values.empty())
    project.writeEach("INSERT INTO [" + std::string(schema::kTestedPiles) + "] (" +
                          columnList() + ") VALUES (?, ?, ?, ?, ?, ?, ?)",
                      values);
  return edit.commit();
}

std::optional<std::vector<PileRow>> plainHoleRows(ProjectSession& session) {
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  if (!order.refresh(project)) return std::nullopt;
  std::vector<PileRow> rows;
  for (const std::string& h : order.numbers()) rows.push_back(PileRow::singleHole(h));
  return rows;
}

std::string proposePileNumber(const std::vector<std::string>& holes) {
  if (holes.empty()) return {};
  if (holes.size() == 1) return holes.front();
  int shortest = gbk::byteLength(holes.front());
  for (const std::string& h : holes) shortest = std::min(shortest, gbk::byteLength(h));
  // The starts of the first hole at whole characters, shorter than the shortest hole.
  std::vector<std::string> starts;
  std::string start;
  int bytes = 0;
  for (const std::string& c : gbk::characters(holes.front())) {
    bytes += gbk::byteLength(c);
    // Each start must leave at least one byte of the shortest hole, so a one-byte hole allows no
    // start and the result is "".
    if (bytes > shortest - 1) break;
    start += c;
    starts.push_back(start);
  }
  // Longest start first. For 12-1, 12-2 and 12-3 the shortest hole is 4 bytes, so the starts are
  // "1", "12" and "12-"; "12-" is tried first and found in every hole.
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    const bool everywhere = std::all_of(holes.begin(), holes.end(), [&](const std::string& h) {
      // find() matches anywhere inside the hole, not only at its beginning.
      return h.find(*it) != std::string::npos;
    });
    if (everywhere) return *it;
  }
  return {};
}

PileGrouping::PileGrouping(std::vector<PileRow> rows) : rows_(std::move(rows)) {}

std::vector<int> PileGrouping::sorted(std::vector<int> selected, std::size_t size) {
  std::sort(selected.begin(), selected.end());
  // For example, {3, 1, 3, -1, 9} with size 5 becomes {1, 3}.
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  selected.erase(std::remove_if(selected.begin(), selected.end(),
                                [size](int i) { return i < 0 || i >= static_cast<int>(size); }),
                 selected.end());
  return selected;
}

std::vector<std::string> PileGrouping::mergedHoles(const std::vector<int>& selected) const {
  std::vector<std::string> holes;
  for (int i : sorted(selected, rows_.size()))
    for (const std::string& h : rows_[static_cast<std::size_t>(i)].listedHoles()) holes.push_back(h);
  return holes;
}

const std::string& PileGrouping::proposal(const std::vector<int>& selected) {
  // mergedHoles() sorts the selection again itself, so the raw selection is passed on.
  if (!sorted(selected, rows_.size()).empty()) proposal_ = proposePileNumber(mergedHoles(selected));
  return proposal_;
}

PileGrouping::Merge PileGrouping::merge(const std::vector<int>& selected,
                                        const std::string& pileNumber) {
  const std::vector<int> rows = sorted(selected, rows_.size());
  if (rows.empty()) return Merge::NothingSelected;
  if (pileNumber.empty()) return Merge::NoPileNumber;
  const std::vector<std::string> holes = mergedHoles(rows);
  if (holes.size() > static_cast<std::size_t>(kPileHoles)) return Merge::TooManyHoles;
  PileRow merged;
  merged.桩号 = pileNumber;
  std::copy(holes.begin(), holes.end(), merged.holes.begin());
  // Every refusal returns before this line, so a refused merge leaves rows_ untouched.
  rows_[static_cast<std::size_t>(rows.front())] = merged;
  // Erases from the highest index down so that the indexes still to erase keep naming their rows;
  // rend() - 1 stops before the first row, which now holds the merge. With rows {1, 4, 6}, row 6
  // goes, then row 4.
  for (auto it = rows.rbegin(); it != rows.rend() - 1; ++it) rows_.erase(rows_.begin() + *it);
  modified_ = true;
  return Merge::Merged;
}

void PileGrouping::split(const std::vector<int>& selected) {
  const std::vector<int> rows = sorted(selected, rows_.size());
  // Works from the last selected row upward, so inserting one row's holes never shifts the rows
  // still to be split.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const std::vector<std::string> holes = rows_[static_cast<std::size_t>(*it)].listedHoles();
    if (holes.empty()) continue;
    std::vector<PileRow> single;
    for (const std::string& h : holes) single.push_back(PileRow::singleHole(h));
    const auto at = rows_.erase(rows_.begin() + *it);
    rows_.insert(at, single.begin(), single.end());
    modified_ = true;
  }
}

int PileGrouping::addNewHoles(const std::vector<std::string>& holeOrder) {
  std::vector<std::string> listed;
  for (const PileRow& r : rows_) {
    for (const std::string& h : r.listedHoles()) listed.push_back(h);
    // A row whose 孔1 is empty also counts its pile number as a hole name.
    if (r.holes[0].empty()) listed.push_back(r.桩号);
  }
  int added = 0;
  for (const std::string& h : holeOrder) {
    if (std::find(listed.begin(), listed.end(), h) != listed.end()) continue;
    rows_.push_back(PileRow::singleHole(h));
    ++added;
  }
  if (added) modified_ = true;
  return added;
}

void PileGrouping::restore(const std::vector<std::string>& holeOrder) {
  rows_.clear();
  for (const std::string& h : holeOrder) rows_.push_back(PileRow::singleHole(h));
  // Marked modified even when the rebuilt list equals the old one.
  modified_ = true;
}

bool PileGrouping::moveUp(int row) {
  if (row <= 0 || row >= static_cast<int>(rows_.size())) return false;
  std::swap(rows_[static_cast<std::size_t>(row)], rows_[static_cast<std::size_t>(row - 1)]);
  modified_ = true;
  return true;
}

bool PileGrouping::moveDown(int row) {
  if (row < 0 || row + 1 >= static_cast<int>(rows_.size())) return false;
  std::swap(rows_[static_cast<std::size_t>(row)], rows_[static_cast<std::size_t>(row + 1)]);
  modified_ = true;
  return true;
}

void PileGrouping::remove(const std::vector<int>& selected) {
  const std::vector<int> rows = sorted(selected, rows_.size());
  // Erasing in descending order keeps the remaining indexes valid.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) rows_.erase(rows_.begin() + *it);
  if (!rows.empty()) modified_ = true;
}

bool PileGrouping::save(ProjectDatabase& project) {
  if (!saveTestedPiles(project, rows_)) return false;
  // Cleared only after the write succeeds, so after a failed save the list still counts as edited.
  modified_ = false;
  return true;
}

}  // namespace corvane
