#pragma once
// The two per-pile tables of the written report: the design and construction data of each
// tested pile (施工资料表) and the report conclusion of each pile (结论表). Rows are added,
// changed, deleted, moved, sorted and imported from spreadsheet files here; the list
// windows, the editor and the command line all call these.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/spreadsheet_reader.h"

namespace corvane {

class ProjectDatabase;
class Prompt;

enum class ReportTable { Construction, Conclusions };

struct ReportColumn {
  const char* column;   // "资料_桩径"
  const char* field;    // editor field "BJ2"
  const char* label;    // editor label, its runs of blanks break it into lines
  const char* heading;  // list column heading "桩径(m)"
  int width;            // list column width
};

// The data columns in table order (10 for construction data, 7 for conclusions).
const std::vector<ReportColumn>& reportColumns(ReportTable table);
const char* reportTableName(ReportTable table);

struct ReportRow {
  std::int64_t id = 0;
  std::vector<std::string> cells;  // one per data column
};

// Every row in table order. False when the table could not be read.
bool loadReportRows(ProjectDatabase& project, ReportTable table, std::vector<ReportRow>& rows);
std::optional<ReportRow> loadReportRow(ProjectDatabase& project, ReportTable table,
                                       std::int64_t id);
bool tableHasRows(ProjectDatabase& project, ReportTable table);

// The texts are stored as typed.
bool addReportRow(ProjectDatabase& project, ReportTable table, const std::vector<std::string>& cells);
bool changeReportRow(ProjectDatabase& project, ReportTable table, std::int64_t id,
                     const std::vector<std::string>& cells);

// Asks "是否删除施工资料：" + pile (or "是否删除结论：" + pile); true when the row was deleted.
bool deleteReportRow(ProjectDatabase& project, ReportTable table, const ReportRow& row);

// Exchanges the contents of rows[index] and its neighbour (delta -1 up, +1 down) in one
// edit; each row keeps its id. The index of the row that now holds the moved contents, or
// index itself when there is no neighbour or the write failed (rows then stay as they were).
int moveConstructionRow(ProjectDatabase& project, std::vector<ReportRow>& rows, int index, int delta);

// Orders the construction rows by pile number in the natural order of the holes (2, 9, 10,
// 12-1): the k-th pile goes into the row with the k-th smallest id, all in one edit.
bool sortConstructionRows(ProjectDatabase& project);

// A number field when it is left: two decimals, 0.00 for an empty text. A text that is no
// number stays as typed, so that confirming can refuse it rather than keep it as 0.
std::string twoDecimalField(const std::string& text);
// The fields rewritten that way (construction data: 施工桩长 and the three elevations).
bool isTwoDecimalField(ReportTable table, int column);

// Why the editor's cells cannot be kept, and the column (from 0) to put the focus in: a
// blank pile number, or a number field holding a text that is no number.
struct ReportRowError {
  int column = 0;
  std::string message;
};
std::optional<ReportRowError> checkReportRow(ReportTable table,
                                             const std::vector<std::string>& cells);

// Appends the rows in one edit. progress(done, total) is called between blocks of rows;
// returning false from it gives the import up (nothing is written). The number of rows
// added, or nullopt when nothing was written.
std::optional<int> appendReportRows(ProjectDatabase& project, ReportTable table,
                                    const std::vector<std::vector<std::string>>& rows,
                                    const std::function<bool(int, int)>& progress = {});

// A sheet imported into a table: its rows as they are read, cells A ... J (or A ... G);
// rows whose cell A is empty are skipped, and so is a first row headed "桩号". All rows go
// in one edit, written a block at a time while the sheet is read, so a sheet of any size
// takes the memory of one block. A sheet refused on the way (damaged, beyond the format's
// limits) or an import given up leaves the table as it was. progress(done, total) is
// called between blocks with how much of the file is read; returning false gives the
// import up.
struct SheetImport {
  SheetResult sheet;        // Read, Stopped (given up or a write failed), or why refused
  std::optional<int> added;  // the rows added; nullopt when nothing was written
};
SheetImport importSheetRows(ProjectDatabase& project, ReportTable table, const std::string& path,
                            const std::function<bool(int, int)>& progress = {});

// "无法读取表格文件！（<reason>） [<path>]"
std::string unreadableSheetText(const SheetResult& sheet, const std::string& path);

// The import of the editor's button: reads the file, appends its rows and tells the user
// "已导入N行。", or why the file could not be read. The number of rows added, or nullopt
// when nothing was imported.
std::optional<int> importReportRows(ProjectDatabase& project, ReportTable table,
                                    const std::string& path,
                                    const std::function<bool(int, int)>& progress = {});

namespace report_text {
inline constexpr const char* kEditorCaption = "检测桩的设计施工资料表";
inline constexpr const char* kConclusionsCaption = "自定义结论";
inline constexpr const char* kConstructionList = "施工资料列表";
inline constexpr const char* kConclusionsList = "文字报告结论";
inline constexpr const char* kAskDeleteConstruction = "是否删除施工资料：";
inline constexpr const char* kAskDeleteConclusion = "是否删除结论：";
inline constexpr const char* kUnreadable = "无法读取表格文件！";
inline constexpr const char* kImportConstructionTitle = "导入工程概况";
inline constexpr const char* kImportConclusionsTitle = "导入报告结论";
inline constexpr const char* kImportFilter = "表格文件 (*.xls *.xlsx *.csv);;所有文件 (*)";
inline constexpr const char* kHeadingPile = "桩号";
inline constexpr const char* kEnterPile = "请输入桩号！";
}  // namespace report_text

}  // namespace corvane
