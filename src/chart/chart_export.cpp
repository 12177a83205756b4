#include "chart/chart_export.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>

#include "chart/chart_layout.h"
#include "chart/layer_column.h"
#include "chart/svg_surface.h"
#include "common/name_text.h"
#include "common/whole_file.h"
#include "records/derived_values.h"
#include "records/hole_order.h"
#include "store/project_database.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

bool exportHoleList(ProjectDatabase& project, const std::vector<std::string>& names,
                    std::vector<ExportHole>& holes, std::string& error) {
  holes.clear();
  std::vector<std::string> numbers = names;
  if (numbers.empty()) {
    // A project opened for reading gets its natural order computed without writing;
    // an open session has its order kept up to date by the windows.
    HoleOrder order;
    if (project.readOnly()) order.refresh(project);
    else order.load(project);
    numbers = order.numbers();
  }
  for (const std::string& number : numbers) {
    SqlRecordset rs = project.db().prepare(
        std::string("select id, 终孔深度, 比例 from ") + schema::kHoles + " where 孔号=? order by id",
        {number});
    if (!rs.isValid() || !rs.next()) {
      error = "no hole " + shownName(number);
      holes.clear();
      return false;
    }
    ExportHole h;
    h.id = rs.integer64(0);
    h.number = number;
    h.pages = std::max(1, pageCount(rs.real(1), rs.integer64(2)));
    holes.push_back(h);
  }
  return true;
}

std::string safeFileStem(const std::string& holeNumber) {
  std::string out;
  for (unsigned char c : holeNumber) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) out += '_';
    else out += static_cast<char>(c);
  }
  for (std::size_t p = out.find(".."); p != std::string::npos; p = out.find("..", p))
    out.replace(p, 2, "__");
  if (out.empty()) out = "_";
  // A name starting with "." would be hidden.
  if (out[0] == '.') out[0] = '_';
  if (out.size() > kMaxFileStemBytes) {
    // A file name holds at most 255 bytes: a long number is cut at a character boundary
    // and told apart from others with the same beginning by a hash of the whole number.
    std::size_t cut = kMaxFileStemBytes - 9;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : holeNumber) hash = (hash ^ c) * 1099511628211ull;
    char suffix[10];
    std::snprintf(suffix, sizeof suffix, "~%08x", static_cast<unsigned>(hash ^ (hash >> 32)));
    out = out.substr(0, cut) + suffix;
  }
  return out;
}

bool exportPages(ProjectDatabase& project, const std::vector<ExportHole>& holes,
                 const std::string& dir, const std::string& extension,
                 const PatternSource* patterns, const ImageCodec* codec,
                 const PageWriter& writer, std::vector<std::string>& written,
                 std::string& error) {
  std::set<std::string> stems;
  // The pictures are decoded once for the whole export.
  ChartImages images(patterns, codec);
  for (const ExportHole& hole : holes) {
    std::string stem = safeFileStem(hole.number);
    for (int n = 2; stems.count(stem); ++n) stem = safeFileStem(hole.number) + "~" + std::to_string(n);
    stems.insert(stem);
    // Every page of a hole is drawn from one load of its data.
    ChartPageData data;
    if (!loadChartPageData(project.db(), hole.id, data)) {
      error = "cannot read hole " + shownName(hole.number);
      return false;
    }
    // A stored page count beyond the layers makes the drawing step back: the last page
    // is the one the drawing settles on.
    const int last = settledPage(data, std::max(hole.pages, 1));
    for (int requested = 1; requested <= last; ++requested) {
      const std::string path = dir + "/" + stem + "-" + std::to_string(requested) + extension;
      const PageDrawer draw = [&](DrawingSurface& surface) {
        int page = requested;
        surface.clear(0, 0, ChartLayout::kPageWidth, ChartLayout::kPageHeight);
        drawChart(surface, data, true, page, images, true);
      };
      if (!writer(draw, path, error)) return false;
      written.push_back(path);
    }
  }
  return true;
}

PageWriter svgPageWriter(const ImageCodec& codec) {
  return [&codec](const PageDrawer& draw, const std::string& path, std::string& error) {
    SvgSurface svg(codec);
    draw(svg);
    const std::string doc = svg.document();
    const WholeFileStatus status = writeWholeFile(path, [&doc](const std::string& temporary) {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(doc.data(), static_cast<std::streamsize>(doc.size()));
      out.close();
      return !out.fail();
    });
    if (status != WholeFileStatus::Written) {
      error = "cannot write " + path;
      return false;
    }
    return true;
  };
}

}  // namespace corvane
