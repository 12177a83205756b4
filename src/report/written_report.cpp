/*
 * Builds the written report model from a project: loads ReportFacts for the chosen piles, fills
 * the text placeholders, then fills each block placeholder with a list of blocks. The small
 * helpers in the anonymous namespace make cells and blocks. Each table builder reads the facts and
 * returns a BlockTable whose first headerRows rows are headings. Both strength layouts share
 * strengthHeader and strengthRows: one table per pile in layout First, one combined table in
 * Second. Log pages refer to holes by their index in report.holes, so a hole's pages are recorded
 * in the same loop that appends the hole.
 */
#include "report/written_report.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/numbers.h"
#include "report/exact_decimal.h"
#include "report/pile_facts.h"
#include "report/project_overview.h"
#include "store/project_database.h"

namespace corvane {

namespace {

using Row = std::vector<TableCell>;
using Merge = TableCell::Merge;

TableCell cell(std::string text, int span = 1) {
  TableCell c;
  c.text = std::move(text);
  c.span = span;
  return c;
}
TableCell boldCell(std::string text, int span = 1) {
  TableCell c = cell(std::move(text), span);
  c.bold = true;
  return c;
}
// A cell with Merge::Start joins with the Continued cells directly below it in the same column, so
// the rows beneath must hold a Continued cell at that position.
TableCell merged(std::string text, Merge merge, bool bold = false) {
  TableCell c = cell(std::move(text));
  c.merge = merge;
  c.bold = bold;
  return c;
}

ReportBlock paragraph(std::string text, bool bold = false) {
  ReportBlock b;
  b.kind = BlockKind::Paragraph;
  b.text = std::move(text);
  b.bold = bold;
  return b;
}
ReportBlock heading(std::string text, int level) {
  ReportBlock b;
  b.kind = BlockKind::Heading;
  b.level = level;
  b.text = std::move(text);
  return b;
}
ReportBlock tableBlock(BlockTable table) {
  ReportBlock b;
  b.kind = BlockKind::Table;
  b.table = std::move(table);
  return b;
}

// A column past the row's end yields a reference to a function-local static empty string, so short
// rows give blank cells rather than reading out of range; for example, a three-cell row asked for
// column 5 gives "".
const std::string& cellOf(const std::vector<std::string>& row, int column) {
  static const std::string empty;
  return column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)] : empty;
}

Row headingRow(const std::vector<std::string>& headings) {
  Row r;
  for (const std::string& h : headings) r.push_back(boldCell(h));
  return r;
}

// 工程概况表: caption and value of each of the 23 boxes.
BlockTable overviewTable(const ReportFacts& facts) {
  BlockTable t;
  t.widths = {3, 7};
  const auto& fields = overviewFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The i-th value in facts.overview belongs to the i-th overview field; a field without a value
    // shows blank.
    TableCell value = cell(cellOf(facts.overview, static_cast<int>(i)));
    value.left = true;
    t.rows.push_back({boldCell(overviewCaption(fields[i])), value});
  }
  return t;
}

// 受检桩汇总表.
BlockTable pileSummaryTable(const ReportFacts& facts) {
  namespace cc = construction_column;
  BlockTable t;
  // The ten widths match the ten headings and the ten cells pushed for each pile.
  t.widths = {8, 7, 9, 9, 6, 8, 11, 8, 12, 10};
  t.headerRows = 1;
  t.rows.push_back(headingRow({"桩号", "桩径(m)", "施工桩长(m)", "检测桩长(m)", "钻孔数", "设计强度",
                               "芯样抗压强度代表值(MPa)", "沉渣厚度(cm)", "持力层岩性",
                               "桩身完整性类别"}));
  for (const PileFacts& p : facts.piles) {
    t.rows.push_back({cell(p.row.桩号), cell(cellOf(p.construction, cc::kDiameter)),
                      cell(cellOf(p.construction, cc::kLength)),
                      cell(p.largestTestedLength(facts.holes)),
                      cell(std::to_string(p.holes.size())),
                      cell(cellOf(p.construction, cc::kStrength)),
                      cell(p.statistics.representative), cell(p.largestSediment(facts.holes)),
                      cell(cellOf(p.conclusion, conclusion_column::kBearing)),
                      cell(cellOf(p.conclusion, conclusion_column::kIntegrity))});
  }
  return t;
}

// 钻芯工作量统计表: a row per hole of each pile, then the totals.
BlockTable workloadTable(const ReportFacts& facts) {
  BlockTable t;
  t.widths = {9, 9, 11, 12, 12, 9, 9, 9};
  t.headerRows = 1;
  t.rows.push_back(headingRow({"桩号", "孔号", "终孔深度(m)", "混凝土芯进尺(m)", "持力层进尺(m)",
                               "砼样组数", "岩样组数", "标贯次数"}));
  ExactDecimal depth, concrete, bearing;
  int concreteSamples = 0, rockSamples = 0, tests = 0;
  // An empty text adds nothing, so a hole without a figure leaves the sum unchanged. The sums are
  // kept as ExactDecimal from the texts and rounded to 2 places only in the totals row, so 12.35 +
  // 8.4 shows as 20.75.
  const auto add = [](ExactDecimal& sum, const std::string& text) {
    if (!text.empty()) sum = sum + ExactDecimal::fromText(text);
  };
  for (const PileFacts& p : facts.piles) {
    for (std::size_t k = 0; k < p.holes.size(); ++k) {
      const HoleFacts& h = facts.holes[p.holes[k]];
      // For a pile with one hole the cell is unmerged. For three holes the merges are Start,
      // Continued, Continued, and the pile number is written only in the first row.
      const Merge merge = p.holes.size() < 2 ? Merge::None : k == 0 ? Merge::Start : Merge::Continued;
      Row r{merged(k == 0 ? p.row.桩号 : std::string(), merge), cell(h.number),
            cell(h.finalDepthText()), cell(h.testedLengthText()), cell(h.bearingFootageText())};
      // A hole that does not exist gets three blank count cells and adds nothing to the count
      // totals, but its length texts still go through add.
      if (h.exists) {
        r.push_back(cell(std::to_string(h.concreteSamples)));
        r.push_back(cell(std::to_string(h.rockSamples)));
        r.push_back(cell(std::to_string(h.penetrationTests)));
        concreteSamples += h.concreteSamples;
        rockSamples += h.rockSamples;
        tests += h.penetrationTests;
      } else {
        r.insert(r.end(), 3, cell(""));
      }
      add(depth, h.finalDepthText());
      add(concrete, h.testedLengthText());
      add(bearing, h.bearingFootageText());
      t.rows.push_back(std::move(r));
    }
  }
  // The caption spans the pile and hole columns, so six more cells fill the eight columns.
  t.rows.push_back({boldCell(written_report_text::kTotal, 2),
                    cell(roundDecimalText(depth.text(), 2)),
                    cell(roundDecimalText(concrete.text(), 2)),
                    cell(roundDecimalText(bearing.text(), 2)),
                    cell(std::to_string(concreteSamples)), cell(std::to_string(rockSamples)),
                    cell(std::to_string(tests))});
  return t;
}

// The strength each hole of the pile contributes to a group, as the statistics view
// writes it; empty for a hole without a sample in the group.
std::vector<std::string> holeValues(const PileStatistics& s, const DepthGroup& g) {
  // values has one slot per hole of the pile; g.holes[k] and g.samples[k] form a pair. With holes
  // {0,2} and samples {1,0}, hole 0 shows its sample 1, hole 2 shows its sample 0, and hole 1
  // stays blank. A sample index past the hole's own samples also leaves the slot blank.
  std::vector<std::string> values(s.holes.size());
  for (std::size_t k = 0; k < g.holes.size() && k < g.samples.size(); ++k) {
    const auto& samples = s.holes[static_cast<std::size_t>(g.holes[k])].samples;
    if (g.samples[k] < samples.size())
      values[static_cast<std::size_t>(g.holes[k])] = fixed(samples[g.samples[k]].抗压强度, 1);
  }
  return values;
}

// A group counts as rock when it holds no concrete sample.
bool isRockGroup(const DepthGroup& g) { return g.concreteCount == 0; }

// The rows of one pile's groups: concrete groups, then the rock groups under their own
// heading, then the representative value. lead: the cells in front of each row (the
// combined table's pile column); width: the columns of hole values.
void strengthRows(BlockTable& t, const PileStatistics& s, int width,
                  const std::function<Row()>& lead) {
  // Each row is the lead cells, the depth, exactly width value cells (resize pads with blanks or
  // cuts), then the average. This gives width + 2 cells after the lead.
  const auto groupRow = [&](const DepthGroup& g) {
    Row r = lead();
    r.push_back(cell(g.depthText()));
    std::vector<std::string> values = holeValues(s, g);
    values.resize(static_cast<std::size_t>(width));
    for (std::string& v : values) r.push_back(cell(std::move(v)));
    r.push_back(cell(g.average));
    t.rows.push_back(std::move(r));
  };
  for (const DepthGroup& g : s.groups)
    if (!isRockGroup(g)) groupRow(g);
  // The rock heading spans width + 2, covering the depth, hole and average columns. The
  // representative label spans width + 1, which leaves the last column for its value.
  if (std::any_of(s.groups.begin(), s.groups.end(), isRockGroup)) {
    Row r = lead();
    r.push_back(boldCell(written_report_text::kRock, width + 2));
    t.rows.push_back(std::move(r));
    for (const DepthGroup& g : s.groups)
      if (isRockGroup(g)) groupRow(g);
  }
  Row r = lead();
  r.push_back(boldCell(written_report_text::kRepresentative, width + 1));
  r.push_back(cell(s.representative));
  t.rows.push_back(std::move(r));
}

// The header of a strength table: 深度, one column per hole under one caption, 平均值.
void strengthHeader(BlockTable& t, const std::vector<std::string>& holeCaptions, bool pileColumn) {
  // The top row holds Start cells and the second row Continued cells, so 深度, 平均值 and the optional
  // pile column each span both header rows. The strength caption spans the n hole captions placed
  // under it.
  const int n = static_cast<int>(holeCaptions.size());
  Row top, second;
  if (pileColumn) {
    top.push_back(merged("桩号", Merge::Start, true));
    second.push_back(merged("", Merge::Continued));
  }
  top.push_back(merged("深度(m)", Merge::Start, true));
  second.push_back(merged("", Merge::Continued));
  top.push_back(boldCell("芯样抗压强度(MPa)", n));
  for (const std::string& h : holeCaptions) second.push_back(boldCell(h));
  top.push_back(merged("平均值(MPa)", Merge::Start, true));
  second.push_back(merged("", Merge::Continued));
  t.rows.push_back(std::move(top));
  t.rows.push_back(std::move(second));
  t.headerRows = 2;
}

// 芯样抗压强度表 of one pile (版式1): its holes by number.
BlockTable pileStrengthTable(const PileStatistics& s) {
  BlockTable t;
  std::vector<std::string> captions;
  for (const HoleSamples& h : s.holes) captions.push_back(h.hole);
  const int n = static_cast<int>(captions.size());
  // There are n + 2 columns: depth, one per hole, and the average. With no holes a single heading
  // row is used, so no caption cell spans zero columns.
  t.widths.assign(static_cast<std::size_t>(n + 2), 10);
  if (n == 0) {
    t.rows.push_back(headingRow({"深度(m)", "平均值(MPa)"}));
    t.headerRows = 1;
  } else {
    strengthHeader(t, captions, false);
  }
  strengthRows(t, s, n, [] { return Row{}; });
  return t;
}

// 芯样抗压强度表 of all piles in one (版式2): a row of hole numbers opens each pile.
BlockTable combinedStrengthTable(const ReportFacts& facts) {
  // most starts at 1, so the table keeps one hole column even when no pile has a hole. The widths
  // cover pile, depth, most holes and the average. Because piles differ in their holes, the
  // captions are the generic 孔1…孔n.
  std::size_t most = 1;
  for (const PileFacts& p : facts.piles) most = std::max(most, p.statistics.holes.size());
  const int width = static_cast<int>(most);
  BlockTable t;
  t.widths.assign(most + 3, 10);
  std::vector<std::string> captions;
  for (int i = 1; i <= width; ++i) captions.push_back("孔" + std::to_string(i));
  strengthHeader(t, captions, true);
  for (const PileFacts& p : facts.piles) {
    // The pile number starts a vertical merge that every row from strengthRows continues through
    // its lead lambda. kHoleRow sits in the depth column, the pile's own hole numbers go under the
    // generic captions, and the trailing blank fills the average column.
    Row first{merged(p.row.桩号, Merge::Start), boldCell(written_report_text::kHoleRow)};
    for (std::size_t i = 0; i < most; ++i)
      first.push_back(cell(i < p.statistics.holes.size() ? p.statistics.holes[i].hole : ""));
    first.push_back(cell(""));
    t.rows.push_back(std::move(first));
    strengthRows(t, p.statistics, width, [] { return Row{merged("", Merge::Continued)}; });
  }
  return t;
}

// 检测结论表: the conclusion rows of the piles, in table order, numbered.
BlockTable conclusionTable(const ReportFacts& facts, const std::set<std::string>& piles,
                           bool numbered) {
  BlockTable t;
  // Seven widths for the conclusion columns; numbering adds a narrow serial column at the front.
  t.widths = {7, 8, 10, 16, 7, 12, 22};
  std::vector<std::string> headings = facts.conclusions.headings;
  if (numbered) {
    t.widths.insert(t.widths.begin(), 5);
    headings.insert(headings.begin(), "序号");
  }
  t.headerRows = 1;
  t.rows.push_back(headingRow(headings));
  int serial = 0;
  for (const auto& row : facts.conclusions.rows) {
    // Only rows whose first cell names a pile in the set are kept, and the serial counts kept rows
    // only.
    if (row.empty() || !piles.count(row[0])) continue;
    Row r;
    if (numbered) r.push_back(cell(std::to_string(++serial)));
    for (const std::string& c : row) {
      TableCell v = cell(c);
      v.left = c.size() > 24;  // a sentence reads better from the left
      r.push_back(std::move(v));
    }
    // Pads a short row with blanks and cuts a long one, so each row has exactly one cell per
    // width.
    r.resize(t.widths.size(), cell(""));
    t.rows.push_back(std::move(r));
  }
  return t;
}

std::vector<ReportBlock> strengthBlocks(const ReportFacts& facts, ReportLayout layout) {
  // In layout Second there is one table, with no per-pile headings or conclusion tables.
  if (layout == ReportLayout::Second) return {tableBlock(combinedStrengthTable(facts))};
  std::vector<ReportBlock> out;
  for (const PileFacts& p : facts.piles) {
    out.push_back(heading(p.row.桩号 + "桩", 2));
    out.push_back(tableBlock(pileStrengthTable(p.statistics)));
    if (!p.conclusion.empty()) {
      // The set holds only this pile, so the table is the heading row plus this pile's rows.
      BlockTable c = conclusionTable(facts, {p.row.桩号}, false);
      // The pile's own conclusion only: the first row that carries its number.
      c.rows.resize(std::min<std::size_t>(c.rows.size(), 2));
      out.push_back(tableBlock(std::move(c)));
    }
  }
  return out;
}

}  // namespace

// Same order as the placeholder constants in the header.
const std::vector<std::string>& blockPlaceholders() {
  static const std::vector<std::string> names = {
      placeholder::kOverviewTable, placeholder::kPileSummary, placeholder::kWorkload,
      placeholder::kStrength,      placeholder::kConclusions, placeholder::kLogs,
      placeholder::kProofreading};
  return names;
}

// Adds up the LogPage entries of all blocks; among the blocks built here, only the log block has
// any.
int WrittenReport::logPageCount() const {
  int n = 0;
  for (const auto& [name, list] : blocks)
    for (const ReportBlock& b : list) n += static_cast<int>(b.pages.size());
  return n;
}

std::string reportDateText(int year, int month, int day) {
  char buf[48];
  // Month and day are padded to two digits, so month 3 and day 5 print as 03 and 05.
  std::snprintf(buf, sizeof buf, "%d年%02d月%02d日", year, month, day);
  return buf;
}

ReportLayout reportLayout(ProjectDatabase& project) {
  // Only the exact text "1" selects Second; any other setting, including none, gives First.
  return project.setting("报告版式") == "1" ? ReportLayout::Second : ReportLayout::First;
}

ReportBuildResult buildWrittenReport(ProjectDatabase& project, const ReportOptions& options,
                                     WrittenReport& report) {
  // Reset first, so a build that returns early leaves an empty report rather than a previous one.
  report = WrittenReport{};
  ReportFacts facts;
  const FactsResult read = loadReportFacts(project, options.piles, facts);
  if (read.status == FactsStatus::UnknownPile) return {ReportBuild::UnknownPile, read.pile};
  if (read.status == FactsStatus::ReadFailed) return {ReportBuild::ReadFailed, {}};
  const ReportLayout layout = reportLayout(project);

  // Text placeholders: each overview caption, also without its unit.
  const auto& fields = overviewFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string caption = overviewCaption(fields[i]);
    const std::string& value = cellOf(facts.overview, static_cast<int>(i));
    report.fields[caption] = value;
    // A caption with a unit in parentheses is also registered under the text before '('. For
    // example, "长度(m)" also fills "长度". paren > 0 keeps an empty key out.
    if (const auto paren = caption.find('('); paren != std::string::npos && paren > 0)
      report.fields[caption.substr(0, paren)] = value;
  }
  std::set<std::string> organisations;
  for (const HoleFacts& h : facts.holes)
    if (h.exists && !h.record().检测单位.empty()) organisations.insert(h.record().检测单位);
  // Filled only when every existing hole that names an organisation names the same one; none, or
  // two different ones, leave it empty.
  report.fields[placeholder::kOrganisation] =
      organisations.size() == 1 ? *organisations.begin() : std::string();
  report.fields[placeholder::kDate] = options.date;
  report.fields[placeholder::kPileCount] = std::to_string(facts.piles.size());
  report.fields[placeholder::kHoleCount] = std::to_string(facts.holes.size());

  auto& blocks = report.blocks;
  blocks[placeholder::kOverviewTable] = {tableBlock(overviewTable(facts))};
  // Without piles, each pile-dependent block becomes one explanatory paragraph; the proofreading
  // block below is still built.
  if (facts.piles.empty()) {
    for (const char* name : {placeholder::kPileSummary, placeholder::kWorkload,
                             placeholder::kStrength, placeholder::kConclusions, placeholder::kLogs})
      blocks[name] = {paragraph(written_report_text::kNoPiles)};
  } else {
    std::set<std::string> piles;
    for (const PileFacts& p : facts.piles) piles.insert(p.row.桩号);
    blocks[placeholder::kPileSummary] = {tableBlock(pileSummaryTable(facts))};
    blocks[placeholder::kWorkload] = {tableBlock(workloadTable(facts))};
    blocks[placeholder::kStrength] = strengthBlocks(facts, layout);
    blocks[placeholder::kConclusions] = {tableBlock(conclusionTable(facts, piles, true))};
    ReportBlock logs;
    logs.kind = BlockKind::LogPages;
    for (HoleFacts& h : facts.holes) {
      if (!h.exists) continue;
      // report.holes.size() is read before the push, so each LogPage holds the index the hole is
      // about to take. Pages run from 1 to printed.pages, and a hole with zero pages is appended
      // with no entries. printed is moved out because facts is not read afterwards.
      for (int p = 1; p <= h.printed.pages; ++p) logs.pages.push_back({report.holes.size(), p});
      report.holes.push_back(std::move(h.printed));
    }
    blocks[placeholder::kLogs] = {std::move(logs)};
  }
  // operator[] creates the entry even without findings, and an empty block list removes the
  // placeholder's paragraph.
  auto& proofreading = blocks[placeholder::kProofreading];
  if (!options.proofreading.empty()) {
    proofreading.push_back(paragraph(written_report_text::kProofreadingHeading, true));
    for (const std::string& line : options.proofreading) proofreading.push_back(paragraph(line));
  }
  report.numbering = facts.numbering;
  // An empty result carries status Built and no pile name.
  return {};
}

}  // namespace corvane
