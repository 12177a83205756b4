#include "chart/chart_page.h"

#include "chart/chart_data_reader.h"
#include "chart/chart_layout.h"
#include "chart/sample_column.h"
#include "common/numbers.h"
#include "records/current_hole.h"
#include "records/derived_values.h"
#include "store/project_database.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

namespace {

std::string two(float v) { return fixed(storedValue(v), 2); }

// Reads every row of a prepared select with the given reader; false when a step failed
// (the rows are then incomplete and must not be drawn as the hole's).
template <typename Row, typename Read>
bool readAll(SqlRecordset rs, Read read, std::vector<Row>& rows) {
  rows.clear();
  if (!rs.isValid()) return false;
  while (rs.next()) rows.push_back(read(rs));
  return !rs.failed();
}

}  // namespace

std::string ChartPage::value(const std::string& box) const {
  for (const auto& [name, text] : values)
    if (name == box) return text;
  return {};
}

std::vector<std::pair<std::string, std::string>> headerValues(const HoleRecord& h) {
  return {
      {"JCDW", h.检测单位},
      {"GCMC", h.工程名称},
      {"ZXKH", h.孔号},
      {"SGZC", two(h.施工桩长) + "m"},
      {"SJQD", h.设计强度},
      {"SJZJ", h.设计桩径 + "m"},
      {"ZDBG", two(h.桩顶标高) + "m"},
      {"ZKSD19", two(h.终孔深度) + "m"},
      {"KKRQ", h.开孔日期},
      {"ZKRQ", h.终孔日期},
      {"BL", h.比例 == 0 ? std::string("1:100") : "1:" + std::to_string(h.比例)},
      {"BZ", h.检测},
      {"JD", h.校对},
  };
}

bool loadChartPageData(SqlDatabase& db, std::int64_t holeId, ChartPageData& data) {
  data = ChartPageData{};
  const auto unreadable = [&data] {
    data = ChartPageData{};
    data.readFailed = true;
    return false;
  };
  {
    SqlRecordset rs = db.prepare(schema::selectRows(schema::kHoles) + " where id=?",
                                 {static_cast<long long>(holeId)});
    if (!rs.isValid()) return unreadable();
    if (!rs.next()) return rs.failed() ? unreadable() : false;
    data.hole = HoleRecord::fromRow(rs);
  }
  if (!readAll(db.prepare(schema::selectRows(schema::kLayers) +
                              " where 孔号=? order by 层底深度, id",
                          {data.hole.孔号}),
               [](const SqlRecordset& rs) { return LayerRecord::fromRow(rs); }, data.layers) ||
      !readAll(db.prepare(schema::selectRows(schema::kSamples) +
                              " where 孔号=? order by 顶深度, id",
                          {data.hole.孔号}),
               [](const SqlRecordset& rs) { return SampleRecord::fromRow(rs); }, data.samples))
    return unreadable();
  // Page numbering over the project: every hole's page count, and those before this hole
  // in the hole order.
  const auto pages = ProjectPages::read(db);
  if (!pages) return unreadable();
  data.pagesBefore = pages->before(data.hole.SX);
  data.pagesTotal = pages->total();
  return true;
}

ChartPage redrawChart(DrawingSurface& surface, const ChartContext& context) {
  if (!context.project.isOpen()) return {};
  surface.clear(0, 0, ChartLayout::kPageWidth, ChartLayout::kPageHeight);
  ChartPageData data;
  const bool found = loadChartPageData(context.project.db(), context.holeId, data);
  // The page is left empty rather than drawn from part of the hole's rows.
  if (data.readFailed) context.project.prompt().error(chart_text::kReadFailed);
  if (context.currentHole) context.currentHole->load(context.project, context.holeId);
  ChartImages images(context.patterns, context.codec);
  return drawChart(surface, data, found, context.currentPage, images, context.drawValueTexts);
}

ChartPage drawChart(DrawingSurface& surface, const ChartPageData& data, bool holeFound,
                    int& currentPage, ChartImages& images, bool drawValueTexts) {
  ChartPage page;
  page.drawn = true;
  page.holeFound = holeFound;
  page.hole = data.hole;

  const bool hasTests = hasPenetrationTests(data.samples);
  drawFrame(surface, screenProfile(), hasTests);
  const std::string bq21 = sampleCaption(hasTests);

  if (holeFound) page.values = headerValues(data.hole);
  else page.values = {{"BL", "1:100"}};
  page.values.emplace_back("BQ21", bq21);

  for (const TextBox& box : headerBoxes()) {
    switch (box.kind) {
      case BoxKind::Caption:
        drawTextBox(surface, box, box.name == "BQ21" ? bq21 : box.fixedText);
        break;
      case BoxKind::Value:
        if (drawValueTexts) drawTextBox(surface, box, page.value(box.name));
        break;
      case BoxKind::PageLabel:
        break;  // written with the page
    }
  }

  if (!holeFound) {
    // No hole: the empty page keeps the label it shows before the first redraw.
    const TextBox* box = headerBox("BQ25");
    drawTextBox(surface, *box, box->fixedText);
    page.pageLabel = box->fixedText;
    return page;
  }

  if (currentPage < 1) currentPage = 1;
  PartScope part(surface, PagePart::Layers);
  while (drawChartPage(surface, data, images, currentPage, &page.pageLabel) ==
         PageDraw::SteppedBack) {
  }
  page.currentPage = currentPage;
  return page;
}

}  // namespace corvane
