#pragma once
// The rows of the dialog "请选择钻芯孔" and what its endings produce: the hole to show
// (go-to mode) or the print selection (mode 11). The dialog window only shows them.
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class ProjectDatabase;
class HoleOrder;
class SqlDatabase;

// The mode value the caller sets before opening the dialog; the dialog sets it back to
// kGoTo when it closes. Any value other than 11 and 12 means go-to.
namespace selection_mode {
inline constexpr int kGoTo = 0;
inline constexpr int kPrintSelection = 11;
inline constexpr int kImport = 12;
}  // namespace selection_mode

inline bool isMultipleSelectionMode(int mode) {
  return mode == selection_mode::kPrintSelection || mode == selection_mode::kImport;
}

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
// so that "序号" is the position the go-to mode hands on.
std::vector<SelectionRow> holeSelectionRows(ProjectDatabase& project, HoleOrder& order);
// The holes of another project file in the order of its SX (the import lists these).
std::vector<SelectionRow> holeSelectionRows(SqlDatabase& other);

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
