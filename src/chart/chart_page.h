#pragma once
// The redraw of the log page of the current hole: everything the page shows is loaded
// from the project each time and drawn through a DrawingSurface, the same way for the
// screen, the printer and the exports.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/drawing_surface.h"
#include "chart/layer_column.h"
#include "common/image.h"
#include "common/pattern_source.h"

namespace corvane {

class ProjectDatabase;
class SqlDatabase;
enum class HeaderField;  // records/header_fields.h

// What a redraw draws from. Nothing of it is global: the caller owns every part.
namespace chart_text {
inline constexpr const char* kReadFailed = "读取钻芯孔数据失败，工程文件可能已损坏！";
}

struct ChartContext {
  ProjectDatabase& project;
  std::int64_t holeId = 0;         // row id of the current hole
  int& currentPage;                // stepped back when it lies beyond the last layer
  const PatternSource* patterns = nullptr;
  const ImageCodec* codec = nullptr;
  // Paper and exports write the hole's values into their boxes; the screen leaves the
  // value boxes empty and places edit boxes there (see ChartPage::values).
  bool drawValueTexts = true;
};

// What a redraw leaves for the window that shows it.
struct ChartPage {
  bool drawn = false;      // false: no project open, nothing was drawn
  bool holeFound = false;  // the id named a hole
  HoleRecord hole;
  int currentPage = 1;
  std::string pageLabel;
  // Text of every value box (JCDW, GCMC, ZXKH, SGZC, SJQD, SJZJ, ZDBG, ZKSD19, KKRQ, ZKRQ,
  // BL, BZ, JD) and of the caption box BQ21, by box name.
  std::vector<std::pair<std::string, std::string>> values;
  std::string value(const std::string& box) const;
};

// One value box of the header: the box, the field of the hole a change of it writes, how
// it shows the hole, and whether a change moves something the page draws.
struct HeaderValueBox {
  const char* name;
  // None for ZXKH (a change renames the hole) and ZKSD19 (it comes from the layers).
  std::optional<HeaderField> field;
  std::string (*text)(const HoleRecord& hole);
  bool redrawsPage = false;  // ZDBG: the elevation column follows the pile top
};

// The value boxes in drawing order; the page and the window's edit boxes both use it.
const std::vector<HeaderValueBox>& headerValueBoxes();
// The value box of a name; nullptr when there is none.
const HeaderValueBox* headerValueBox(std::string_view name);

// The texts of the value boxes for a hole ("1:100" in BL for a hole without scale).
std::vector<std::pair<std::string, std::string>> headerValues(const HoleRecord& hole);

// Loads everything one page of a hole is drawn from: the hole row, its layers by depth,
// its samples and tests by top depth and the page counts of the project. False when no
// hole has the id, or when a read failed (data.readFailed; data is then empty).
bool loadChartPageData(SqlDatabase& db, std::int64_t holeId, ChartPageData& data);

// Clears the page and draws the current hole's current page: frame, legend, captions,
// header values, layers, page label, samples. With no project open nothing is drawn.
ChartPage redrawChart(DrawingSurface& surface, const ChartContext& context);

// The drawing half of redrawChart, from data already loaded (holeFound false: the empty
// page). An export of every page of a hole loads the hole once and draws each page.
ChartPage drawChart(DrawingSurface& surface, const ChartPageData& data, bool holeFound,
                    int& currentPage, ChartImages& images, bool drawValueTexts);

}  // namespace corvane
