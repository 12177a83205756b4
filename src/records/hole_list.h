#pragma once
// The rows of the hole list "钻孔列表": every hole with its header and derived data, each
// cell as the list shows it. The list window and the command line both take their rows
// from here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ProjectDatabase;
class ProjectSession;

// Column titles, 0 "id" (hidden in the window) to 19 "校对", and their widths in pixels.
const std::vector<std::string>& holeListTitles();

namespace hole_list_text {
inline constexpr const char* kReadFailed = "读取钻孔数据时出错，工程文件可能已损坏！";
}
const std::vector<int>& holeListWidths();
inline constexpr int kHoleListNumberColumn = 4;  // "孔号": click restores the hole order

struct HoleListRow {
  std::int64_t id = 0;
  std::string 孔号;
  int SX = 0;
  std::vector<std::string> cells;  // one per title; cells[0] is the id
};

// Every hole in the hole order (refreshed first), numbered from 1. Tested pile length,
// the three counts and the sediment thickness are computed from the layers and samples now,
// for all holes together. Nothing when a read failed: a list with holes or counts missing is
// never shown as whole.
std::optional<std::vector<HoleListRow>> holeListRows(ProjectSession& session);
// The same for a project read outside a session (the table exports), in a hole order of
// its own, refreshed as the session's would be.
std::optional<std::vector<HoleListRow>> holeListRows(ProjectDatabase& project);

// A click on a column header: the holes ordered ascending by that column's stored values
// and numbered in that order; "孔号" gives the hole order. Empty for "序号", which does not
// sort (the caller keeps the list as it is). Nothing when a read failed.
std::optional<std::vector<HoleListRow>> holeListRowsSortedBy(ProjectSession& session, int column);

}  // namespace corvane
