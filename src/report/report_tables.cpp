/*
 * Stores, edits and imports the rows of the two per-pile report tables, building every SQL text
 * from the column list of reportColumns so that select, insert and update statements always name
 * the same columns in the same order. Each change runs inside an EditScope named by a step label
 * such as "修改施工资料 P1", writes through project.write or writeEach, and returns what commit returns.
 * Imports turn rows into blocks of bound values with cellValues and write a block at a time, so a
 * progress callback can give up between blocks. Cell i always binds to column i; selected records
 * carry the id first and the cells from index 1.
 */
#include "report/report_tables.h"

#include <algorithm>
#include <deque>
#include <map>

#include "common/name_text.h"
#include "common/text.h"
#include "exchange/spreadsheet_reader.h"
#include "records/hole_order.h"
#include "records/log_rules.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// Rows appended per statement batch between two progress reports.
constexpr int kImportBlock = 500;

// Joins with ", " in table order ("资料_桩号, 资料_桩径, ..."); insertSql, updateSql and selectSql all
// depend on this order matching the cells.
std::string columnList(ReportTable table) {
  std::string list;
  for (const ReportColumn& c : reportColumns(table))
    list += std::string(list.empty() ? "" : ", ") + c.column;
  return list;
}

std::string insertSql(ReportTable table) {
  std::string marks;
  // One mark per column: ten for construction data, seven for conclusions.
  for (std::size_t i = 0; i < reportColumns(table).size(); ++i) marks += i ? ", ?" : "?";
  return std::string("INSERT INTO ") + reportTableName(table) + " (" + columnList(table) +
         ") VALUES (" + marks + ")";
}

std::string updateSql(ReportTable table) {
  std::string set;
  for (const ReportColumn& c : reportColumns(table))
    set += std::string(set.empty() ? "" : ", ") + c.column + "=?";
  // The id mark comes after every column mark, so the id must be bound last, as updateValues does.
  return std::string("UPDATE ") + reportTableName(table) + " SET " + set + " WHERE id=?";
}

// The cells as bound values, one per column (missing cells empty, extra cells left out).
std::vector<BindValue> cellValues(ReportTable table, const std::vector<std::string>& cells) {
  std::vector<BindValue> values;
  const std::size_t n = reportColumns(table).size();
  // For conclusions (7 columns) with 3 cells this binds the 3 texts and 4 empty strings; with 9
  // cells only the first 7 are bound.
  for (std::size_t i = 0; i < n; ++i) values.emplace_back(i < cells.size() ? cells[i] : std::string());
  return values;
}

std::vector<BindValue> updateValues(ReportTable table, const ReportRow& row) {
  std::vector<BindValue> values = cellValues(table, row.cells);
  // Bound after the cells to fill the trailing "WHERE id=?".
  values.emplace_back(static_cast<long long>(row.id));
  return values;
}

// "施工资料" or "结论", as the steps of the table are named.
std::string tableLabel(ReportTable table) {
  return table == ReportTable::Construction ? "施工资料" : "结论";
}

// "修改施工资料 P1": a step on one row, named by its pile.
std::string rowStep(const char* verb, ReportTable table, const std::vector<std::string>& cells) {
  // The pile is the first cell trimmed; with no pile the label is verb and table alone, e.g.
  // "删除结论".
  const std::string pile =
      cells.empty() ? std::string() : std::string(trimmedWithLineEnds(cells[0]));
  return verb + tableLabel(table) + (pile.empty() ? "" : " " + shownName(pile));
}

}  // namespace

// The position of each entry is its column index in the cells, so these lists must stay in table
// order.
const std::vector<ReportColumn>& reportColumns(ReportTable table) {
  static const std::vector<ReportColumn> construction = {
      {"资料_桩号", "BJ1", "桩号", "桩号", 80},
      {"资料_桩径", "BJ2", "              桩径   （m）", "桩径(m)", 60},
      {"资料_施工桩长", "BJ3", "            施工桩长   （m）", "施工桩长(m)", 80},
      {"资料_设计顶标高", "BJ4", "          设计桩顶  标高（m）", "设计桩顶标高(m)", 105},
      {"资料_检测顶标高", "BJ5", "          检测时桩顶  标高（m）", "检测桩顶标高(m)", 105},
      {"资料_施工底标高", "BJ6", "          施工桩底  标高（m）", "施工桩底标高(m)", 105},
      {"资料_浇灌日期", "BJ7", "          桩砼浇灌 日期", "浇灌日期", 70},
      {"资料_设计强度", "BJ8", "设计砼强度", "设计强度", 70},
      {"资料_设计沉渣厚度", "BJ9", "           设计沉渣  厚度(cm)", "设计沉渣厚度", 80},
      {"资料_设计持力层岩性", "BJ10", "设计持力层岩性", "设计持力层岩性", 105},
  };
  static const std::vector<ReportColumn> conclusions = {
      {"结论_桩号", "BJ11", "桩号", "桩号", 80},
      {"结论_桩身类别", "BJ12", "桩身类别", "桩身类别", 80},
      {"结论_砼强度代表值", "BJ13", "            抗压强度   代表值", "砼抗压强度(MPa)", 90},
      {"结论_检测桩长比较", "BJ14", "检测桩长", "桩长比较", 80},
      {"结论_沉渣厚度", "BJ15", "沉渣厚度", "沉渣(cm)", 60},
      {"结论_持力层岩土性状", "BJ16", "持力层", "持力层岩性", 80},
      {"结论_综合评价", "BJ17", "综合评价", "综合评价", 180},
  };
  // Any value other than Construction yields the conclusion columns.
  return table == ReportTable::Construction ? construction : conclusions;
}

const char* reportTableName(ReportTable table) {
  return table == ReportTable::Construction ? schema::kConstruction : schema::kConclusions;
}

namespace {

std::string selectSql(ReportTable table, const char* rest) {
  return "select id, " + columnList(table) + " from " + reportTableName(table) + " " + rest;
}

ReportRow rowOf(const SqlRecordset& rs, ReportTable table) {
  ReportRow row;
  // Column 0 is the id because selectSql puts "id" before the column list; cell i is read from
  // column i + 1.
  row.id = rs.integer64(0);
  for (std::size_t i = 0; i < reportColumns(table).size(); ++i)
    row.cells.push_back(rs.text(static_cast<int>(i) + 1));
  return row;
}

}  // namespace

bool loadReportRows(ProjectDatabase& project, ReportTable table, std::vector<ReportRow>& rows) {
  rows.clear();
  SqlRecordset rs = project.query(selectSql(table, "order by id"));
  // The rows stay empty when the query cannot be made.
  if (!rs.isValid()) return false;
  while (rs.next()) rows.push_back(rowOf(rs, table));
  // A read that fails part way returns false, though rows may already hold the records read before
  // it.
  return !rs.failed();
}

std::optional<ReportRow> loadReportRow(ProjectDatabase& project, ReportTable table,
                                       std::int64_t id) {
  SqlRecordset rs = project.query(selectSql(table, "where id=?"), {static_cast<long long>(id)});
  // A missing id and a failed query both give nullopt.
  if (!rs.isValid() || !rs.next()) return std::nullopt;
  return rowOf(rs, table);
}

bool tableHasRows(ProjectDatabase& project, ReportTable table) {
  return project.db().scalarInteger(std::string("select count(*) from ") +
                                    reportTableName(table)) > 0;
}

bool addReportRow(ProjectDatabase& project, ReportTable table, const std::vector<std::string>& cells) {
  EditScope edit(project, rowStep("增加", table, cells));
  project.write(insertSql(table), cellValues(table, cells));
  return edit.commit();
}

bool changeReportRow(ProjectDatabase& project, ReportTable table, std::int64_t id,
                     const std::vector<std::string>& cells) {
  EditScope edit(project, rowStep("修改", table, cells));
  project.write(updateSql(table), updateValues(table, ReportRow{id, cells}));
  return edit.commit();
}

bool deleteReportRow(ProjectDatabase& project, ReportTable table, const ReportRow& row) {
  // The question shows the first cell untrimmed, while the step label trims it.
  const std::string pile = row.cells.empty() ? std::string() : row.cells[0];
  const std::string question = std::string(table == ReportTable::Construction
                                               ? report_text::kAskDeleteConstruction
                                               : report_text::kAskDeleteConclusion) + pile;
  // Any answer other than Yes writes nothing and returns false.
  if (project.prompt().ask(question, Buttons::YesNo, Icon::Warning) != Answer::Yes) return false;
  EditScope edit(project, rowStep("删除", table, row.cells));
  project.write(std::string("delete from ") + reportTableName(table) + " where id=?",
                {static_cast<long long>(row.id)});
  return edit.commit();
}

int moveConstructionRow(ProjectDatabase& project, std::vector<ReportRow>& rows, int index,
                        int delta) {
  // Rejects a move out of range or onto itself: index 0 with delta -1 gives other -1 and returns
  // 0; delta 0 gives other == index.
  const int other = index + delta;
  if (index < 0 || index >= static_cast<int>(rows.size()) || other < 0 ||
      other >= static_cast<int>(rows.size()) || other == index)
    return index;
  // Contents are exchanged while ids stay put: a keeps rows[index]'s id with the neighbour's
  // cells.
  ReportRow a{rows[index].id, rows[other].cells};
  ReportRow b{rows[other].id, rows[index].cells};
  EditScope edit(project, rowStep("移动", ReportTable::Construction, rows[index].cells));
  project.writeEach(updateSql(ReportTable::Construction),
                    {updateValues(ReportTable::Construction, a),
                     updateValues(ReportTable::Construction, b)});
  // The caller's rows are changed only after the commit succeeds, so they keep matching the stored
  // rows on failure.
  if (!edit.commit()) return index;
  rows[index] = std::move(a);
  rows[other] = std::move(b);
  return other;
}

bool sortConstructionRows(ProjectDatabase& project) {
  std::vector<ReportRow> rows;
  EditScope edit(project, "施工资料排序");
  if (!loadReportRows(project, ReportTable::Construction, rows)) {
    // The failure is recorded in the edit and reported through commit, whose result is returned.
    edit.fail("无法读取施工资料表");
    return edit.commit();
  }
  std::vector<std::int64_t> ids;
  for (const ReportRow& r : rows) ids.push_back(r.id);
  // Sorted ids let the k-th pile of the natural order go into the k-th smallest id: ids 5, 3, 8
  // holding piles "10", "2", "9" end with 3 → "2", 5 → "9", 8 → "10".
  std::sort(ids.begin(), ids.end());
  // The piles in the natural order of hole numbers; rows with the same pile number keep
  // their order.
  std::vector<std::string> piles;
  // Each pile keeps a queue of its row indexes in load order, so each time a pile comes up in the
  // ordered list it takes the next of its rows.
  std::map<std::string, std::deque<std::size_t>> rowsOfPile;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    piles.push_back(rows[i].cells[0]);
    rowsOfPile[rows[i].cells[0]].push_back(i);
  }
  std::vector<std::vector<BindValue>> updates;
  std::size_t k = 0;
  for (const std::string& pile : naturalOrder(piles)) {
    std::deque<std::size_t>& queue = rowsOfPile[pile];
    const std::size_t from = queue.front();
    queue.pop_front();
    updates.push_back(updateValues(ReportTable::Construction, ReportRow{ids[k++], rows[from].cells}));
  }
  // With no rows nothing is written, but the edit is still committed.
  if (!updates.empty()) project.writeEach(updateSql(ReportTable::Construction), updates);
  return edit.commit();
}

std::string twoDecimalField(const std::string& text) {
  // An empty or blank text becomes "0.00"; anything else goes through numberBoxText with two
  // decimals.
  return trimmedWithLineEnds(text).empty() ? "0.00" : numberBoxText(text, 2);
}

bool isTwoDecimalField(ReportTable table, int column) {
  // Columns 2 to 5 of the construction data; 桩径 (column 1) is not rewritten.
  return table == ReportTable::Construction && column >= 2 && column <= 5;
}

std::optional<ReportRowError> checkReportRow(ReportTable table,
                                             const std::vector<std::string>& cells) {
  // A missing or blank pile puts the focus on column 0.
  if (cells.empty() || trimmedWithLineEnds(cells[0]).empty())
    return ReportRowError{0, report_text::kEnterPile};
  const auto& columns = reportColumns(table);
  // Only the cells given are checked; the first number field found not to be a number decides the
  // error.
  for (int c = 0; c < static_cast<int>(cells.size()) && c < static_cast<int>(columns.size()); ++c)
    if (isTwoDecimalField(table, c))
      if (auto why = notANumberError(cells[c], columns[c].heading)) return ReportRowError{c, *why};
  return std::nullopt;
}

std::optional<int> appendReportRows(ProjectDatabase& project, ReportTable table,
                                    const std::vector<std::vector<std::string>>& rows,
                                    const std::function<bool(int, int)>& progress) {
  // An empty list returns 0 without opening an edit.
  if (rows.empty()) return 0;
  const int total = static_cast<int>(rows.size());
  EditScope edit(project,
                 "导入" + tableLabel(table) + " (" + std::to_string(total) + "行)");
  const std::string sql = insertSql(table);
  for (int start = 0; start < total; start += kImportBlock) {
    // Called before each block with the rows handed over so far: 1200 rows give (0,1200),
    // (500,1200), (1000,1200). Returning false leaves before commit, so the edit ends uncommitted.
    if (progress && !progress(start, total)) return std::nullopt;
    std::vector<std::vector<BindValue>> block;
    for (int i = start; i < std::min(total, start + kImportBlock); ++i)
      block.push_back(cellValues(table, rows[i]));
    // A failed block stops the loop; the edit then makes commit fail.
    if (!project.writeEach(sql, block)) break;
  }
  // The closing report comes only when every block went in.
  if (progress && edit.ok()) progress(total, total);
  if (!edit.commit()) return std::nullopt;
  return total;
}

SheetImport importSheetRows(ProjectDatabase& project, ReportTable table, const std::string& path,
                            const std::function<bool(int, int)>& progress) {
  SheetImport out;
  const std::size_t columns = reportColumns(table).size();
  const std::string sql = insertSql(table);
  EditScope edit(project);
  std::vector<std::vector<BindValue>> block;
  int added = 0;
  bool writeFailed = false;
  // Writes the pending block and counts it, marking writeFailed when the write is refused; false
  // stops the reader.
  const auto flush = [&] {
    if (block.empty()) return true;
    writeFailed = !project.writeEach(sql, block);
    added += static_cast<int>(block.size());
    block.clear();
    return !writeFailed;
  };
  out.sheet = SpreadsheetReader::read(
      path,
      [&](const SheetRow& row) {
        // Cell 1 is column A; rows without a pile are skipped.
        if (trimmedWithLineEnds(row.cell(1)).empty()) return true;
        // The heading row is skipped only when it is the first row of the sheet.
        if (row.number == 1 && trimmedWithLineEnds(row.cell(1)) == report_text::kHeadingPile)
          return true;
        std::vector<std::string> cells;
        for (std::size_t c = 1; c <= columns; ++c) {
          std::string cell = row.cell(static_cast<int>(c));
          // A number goes in as its field shows it and its editor stores it (1.2 as 1.20),
          // so imported rows read like typed ones; a blank or a text that is no number is
          // kept as read, for the user to see and mend, never turned into 0.00.
          if (isTwoDecimalField(table, static_cast<int>(c) - 1) &&
              !trimmedWithLineEnds(cell).empty())
            cell = numberBoxText(cell, 2);
          cells.push_back(std::move(cell));
        }
        block.push_back(cellValues(table, cells));
        // Flushes once the block reaches kImportBlock rows; a failed flush returns false and stops
        // the reading.
        return block.size() < static_cast<std::size_t>(kImportBlock) || flush();
      },
      [&](std::uint64_t done, std::uint64_t total) {
        if (!progress) return true;
        // Permille of the file, so that any size fits the count.
        const int permille = total ? static_cast<int>(done * 1000 / total) : 1000;
        return progress(std::min(permille, 1000), 1000);
      });
  // The final flush writes the last partial block, which holds fewer than kImportBlock rows.
  if (!out.sheet.ok() || !flush()) {
    // A refused sheet or a given-up import keeps nothing; a write that failed is told by
    // the edit.
    if (writeFailed) static_cast<void>(edit.commit());  // rolls back and tells once
    return out;
  }
  // When the commit fails, added stays nullopt.
  if (!edit.commit()) return out;
  if (progress) progress(1000, 1000);
  out.added = added;
  return out;
}

std::string unreadableSheetText(const SheetResult& sheet, const std::string& path) {
  const std::string why = sheetRefusalReason(sheet);
  return std::string(report_text::kUnreadable) + (why.empty() ? "" : "（" + why + "）") + " [" +
         path + "]";
}

std::optional<int> importReportRows(ProjectDatabase& project, ReportTable table,
                                    const std::string& path,
                                    const std::function<bool(int, int)>& progress) {
  const SheetImport import = importSheetRows(project, table, path, progress);
  // Stopped (given up, or a write already told by the edit) is not reported again here.
  if (import.sheet.status != SheetStatus::Read && import.sheet.status != SheetStatus::Stopped) {
    project.prompt().error(unreadableSheetText(import.sheet, path));
    return std::nullopt;
  }
  // added holding 0 still tells the user "已导入0行。"; only nullopt stays silent.
  if (import.added) project.prompt().inform("已导入" + std::to_string(*import.added) + "行。");
  return import.added;
}

}  // namespace corvane
