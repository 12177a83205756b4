#pragma once
// The layer columns of one log page: number rows, description lines, recovery, hatches
// and the marks inside them. Ends with the page label and the sample column.
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "chart/chart_profile.h"
#include "chart/drawing_surface.h"
#include "records/records.h"

namespace corvane {

// What one page is drawn from, loaded fresh for every redraw.
struct ChartPageData {
  HoleRecord hole;
  std::vector<LayerRecord> layers;    // ordered by bottom depth
  std::vector<SampleRecord> samples;  // ordered by top depth
  int pagesBefore = 0;  // pages of the holes before this one in the hole order
  int pagesTotal = 0;   // pages of all holes
  bool readFailed = false;  // a read broke off: nothing above may be drawn as the hole's
};

// The display lines of a description: 36 bytes a line (GBK bytes), with the signs that may
// not begin a line kept at the end of the line before; CR LF, a lone CR or a lone LF end
// a line.
std::vector<std::string> splitDescription(const std::string& description);
// The display lines of a description on a page that measures its texts: as many characters
// a line as the face's widths (text_widths.h) fit into maxEms, a sign that may not begin a
// line carried down with the character before it; line breaks as above.
std::vector<std::string> splitDescriptionToWidth(const std::string& description, double maxEms);
// The sand class code written into the hatch of a sand layer; empty for other names.
std::string sandCodeOf(const std::string& name);
// The weathering grade whose symbol is drawn; empty for values outside the five grades.
std::string weatheringFileOf(const std::string& grade);

// "第N页(本孔p/P)，共T页".
std::string pageLabel(int pageOfProject, int page, int holePages, int projectPages);

enum class PageDraw {
  Final,        // the page is drawn
  SteppedBack,  // currentPage lay beyond the last layer and was stepped back by one
};

// The page a drawing of `page` settles on: a page that lies wholly below the last layer
// steps back, page by page, to the last page a layer reaches. Page 1 never steps back.
int settledPage(const ChartPageData& data, int page, const ChartProfile& profile = screenProfile());

// Draws the layers of the hole on currentPage, then (when the page is final) the page
// label and the samples. On SteppedBack nothing was drawn and the caller draws again.
// label receives the page label of a final page. The profile says where and how large
// (screen or paper).
PageDraw drawChartPage(DrawingSurface& surface, const ChartPageData& data, ChartImages& images,
                       int& currentPage, std::string* label = nullptr,
                       const ChartProfile& profile = screenProfile());

}  // namespace corvane
