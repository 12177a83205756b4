/*
 * Loads one hole's rows (the hole, its layers and its samples) and the project's page counts from
 * the database, then draws the frame, header captions, header values and the hole's current page
 * onto a DrawingSurface. redrawChart joins the two halves: it clears the page, calls
 * loadChartPageData, reports a failed read through the project's prompt and passes the result to
 * drawChart. The header value boxes come from one static table, which headerValues and
 * headerValueBox both read, so they see the same boxes in the same order. drawChart writes the
 * page number it settles on back through its int reference.
 */
#include "chart/chart_page.h"

#include "chart/chart_data_reader.h"
#include "chart/chart_layout.h"
#include "chart/sample_column.h"
#include "common/numbers.h"
#include "records/current_hole.h"
#include "records/header_fields.h"
#include "store/project_database.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace corvane {

namespace {

// Reads every row of a prepared select with the given reader; false when a step failed
// (the rows are then incomplete and must not be drawn as the hole's).
template <typename Row, typename Read>
bool readAll(SqlRecordset rs, Read read, std::vector<Row>& rows) {
  // Cleared first so the vector holds only this select's rows, whatever it held before.
  rows.clear();
  if (!rs.isValid()) return false;
  while (rs.next()) rows.push_back(read(rs));
  // An error also ends the loop early; failed() tells that apart from reaching the last row, so a
  // partial list gives false.
  return !rs.failed();
}

}  // namespace

// Linear search; the first pair with the name wins, and an unknown box gives an empty string.
std::string ChartPage::value(const std::string& box) const {
  for (const auto& [name, text] : values)
    if (name == box) return text;
  return {};
}

const std::vector<HeaderValueBox>& headerValueBoxes() {
  using F = HeaderField;
  using H = const HoleRecord&;
  // Built once on first use, so the pointers headerValueBox returns stay valid afterwards. In BL a
  // scale of 0 shows "1:100" and 200 shows "1:200".
  static const std::vector<HeaderValueBox> boxes = {
      {"JCDW", F::检测单位, [](H h) { return h.检测单位; }},
      {"GCMC", F::工程名称, [](H h) { return h.工程名称; }},
      {"ZXKH", std::nullopt, [](H h) { return h.孔号; }},
      {"SGZC", F::施工桩长, [](H h) { return fixed(h.施工桩长, 2) + "m"; }},
      {"SJQD", F::设计强度, [](H h) { return h.设计强度; }},
      {"SJZJ", F::设计桩径, [](H h) { return h.设计桩径 + "m"; }},
      {"ZDBG", F::桩顶标高, [](H h) { return fixed(h.桩顶标高, 2) + "m"; }, true},
      {"ZKSD19", std::nullopt, [](H h) { return fixed(h.终孔深度, 2) + "m"; }},
      {"KKRQ", F::开孔日期, [](H h) { return h.开孔日期; }},
      {"ZKRQ", F::终孔日期, [](H h) { return h.终孔日期; }},
      {"BL", F::比例,
       [](H h) { return h.比例 == 0 ? std::string("1:100") : "1:" + std::to_string(h.比例); },
       true},
      {"BZ", F::检测, [](H h) { return h.检测; }},
      {"JD", F::校对, [](H h) { return h.校对; }},
  };
  return boxes;
}

const HeaderValueBox* headerValueBox(std::string_view name) {
  for (const HeaderValueBox& box : headerValueBoxes())
    if (name == box.name) return &box;
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> headerValues(const HoleRecord& h) {
  std::vector<std::pair<std::string, std::string>> values;
  // The pairs keep the table's order, one for each box.
  for (const HeaderValueBox& box : headerValueBoxes()) values.emplace_back(box.name, box.text(h));
  return values;
}

bool loadChartPageData(SqlDatabase& db, std::int64_t holeId, ChartPageData& data) {
  // Reset first so a false return for a missing hole still leaves default data with readFailed
  // unset.
  data = ChartPageData{};
  // Every read failure goes through here: partial rows already loaded are dropped, readFailed is
  // set and false returned.
  const auto unreadable = [&data] {
    data = ChartPageData{};
    data.readFailed = true;
    return false;
  };
  {
    SqlRecordset rs = db.prepare(schema::selectRows(schema::kHoles) + " where id=?",
                                 {static_cast<long long>(holeId)});
    if (!rs.isValid()) return unreadable();
    // No row and no error means the id names no hole: false without readFailed, so no error
    // message is shown.
    if (!rs.next()) return rs.failed() ? unreadable() : false;
    data.hole = HoleRecord::fromRow(rs);
  }
  // Both selects use the 孔号 just read, not the id; ordering by id after depth fixes the order of
  // equal depths. The samples are not read once the layers failed.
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
  // Both counts come from the same ProjectPages read, so they agree with each other.
  data.pagesBefore = pages->before(data.hole.SX);
  data.pagesTotal = pages->total();
  return true;
}

ChartPage redrawChart(DrawingSurface& surface, const ChartContext& context) {
  // A default ChartPage has drawn false; the surface is left untouched.
  if (!context.project.isOpen()) return {};
  // Cleared before loading, so a failed read leaves a blank page rather than the previous drawing.
  surface.clear(0, 0, ChartLayout::kPageWidth, ChartLayout::kPageHeight);
  ChartPageData data;
  const bool found = loadChartPageData(context.project.db(), context.holeId, data);
  // The page is left empty rather than drawn from part of the hole's rows.
  if (data.readFailed) context.project.prompt().error(chart_text::kReadFailed);
  ChartImages images(context.patterns, context.codec);
  // After a failed read found is false and data is empty, so the empty page is drawn.
  return drawChart(surface, data, found, context.currentPage, images, context.drawValueTexts);
}

ChartPage drawChart(DrawingSurface& surface, const ChartPageData& data, bool holeFound,
                    int& currentPage, ChartImages& images, bool drawValueTexts) {
  ChartPage page;
  page.drawn = true;
  page.holeFound = holeFound;
  page.hole = data.hole;

  // Computed once so the frame's divider and the BQ21 caption agree.
  const bool hasTests = hasPenetrationTests(data.samples);
  drawFrame(surface, screenProfile(), hasTests);
  const std::string bq21 = sampleCaption(hasTests);

  // Without a hole only BL has a text, the same "1:100" a hole with scale 0 shows.
  if (holeFound) page.values = headerValues(data.hole);
  else page.values = {{"BL", "1:100"}};
  // BQ21 is added so a caller can read the caption by name like a value box.
  page.values.emplace_back("BQ21", bq21);

  for (const TextBox& box : headerBoxes()) {
    switch (box.kind) {
      case BoxKind::Caption:
        // Only BQ21 changes with the tests; the other captions write their fixed text.
        drawTextBox(surface, box, box.name == "BQ21" ? bq21 : box.fixedText);
        break;
      case BoxKind::Value:
        // The values are filled even when not drawn, for the screen's edit boxes.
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

  // Page numbers start at 1; a lower value is raised and written back to the caller.
  if (currentPage < 1) currentPage = 1;
  // Marks every call of the loop as Layers; the previous part returns when drawChart ends.
  PartScope part(surface, PagePart::Layers);
  // Repeats while drawChartPage reports SteppedBack, drawing again with the page number it
  // adjusted through the reference.
  while (drawChartPage(surface, data, images, currentPage, &page.pageLabel) ==
         PageDraw::SteppedBack) {
  }
  page.currentPage = currentPage;
  return page;
}

}  // namespace corvane
