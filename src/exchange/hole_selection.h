#pragma once
// The rows of the dialog "请选择钻芯孔" and what its endings produce: the hole to show
// (go-to mode) or the print selection. The dialog window only shows them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ProjectSession;
class SqlDatabase;

// What the dialog is opened for; each opening names its mode.
enum class SelectionMode {
  GoTo,            // one hole, shown by a double click or Enter
  PrintSelection,  // several holes kept as the print selection by "确 定"
  Import,          // several holes of another project handed on by "确 定"
};

inline bool isMultipleSelectionMode(SelectionMode mode) { return mode != SelectionMode::GoTo; }

namespace selection_text {
inline constexpr const char* kCaption = "请选择钻芯孔";
inline constexpr const char* kOk = "确 定";
inline constexpr const char* kCancel = "取 消";
inline constexpr const char* kChooseHole = "请选择钻芯孔";  // "确 定" with nothing selected
}  // namespace selection_text

struct SelectionColumn {
  const char* title;
  int width;
  bool rightAligned;
};
// "ID" (hidden), "序号", "检测桩号", "施工桩长", "设计桩径", "开孔日期", "终孔日期", "终孔深度".
const std::vector<SelectionColumn>& holeSelectionColumns();

struct SelectionRow {
  std::int64_t id = 0;
  int serial = 0;  // "序号": the place in the hole order
  std::string 孔号;
  std::vector<std::string> cells;  // one per column
};

// The holes of the open project in the hole order (refreshed first), numbered from 1,
// so that "序号" is the position the go-to mode hands on. Nothing when a read failed:
// a list with holes missing is never offered as whole.
std::optional<std::vector<SelectionRow>> holeSelectionRows(ProjectSession& session);
// The holes of another project file in the order of its SX (the import lists these).
std::optional<std::vector<SelectionRow>> holeSelectionRows(SqlDatabase& other);

// One entry of the print selection: the row's hole number and its "序号" text.
struct PrintHole {
  std::string 孔号;
  std::string 序号;
};

// The print selection of the selected rows (indices into rows), top to bottom as the list
// reports them; indices outside the rows are ignored.
std::vector<PrintHole> printSelection(const std::vector<SelectionRow>& rows,
                                      std::vector<int> selectedRows);

}  // namespace corvane
