/*
 * Checks the written report built from a small pile-test project. The fixture stores holes, layers
 * and strength samples, links holes to piles, and adds construction data and conclusions. Each
 * test then builds the report through buildWrittenReport and compares its tables, text blocks and
 * fields with values worked out by hand or read from the statistics view. statisticsOf reads the
 * statistics the report should show, so representative values are compared rather than restated.
 * The last two tests cover the conclusion drafts, first from the project's facts and then from
 * hand-built PileFacts that exercise each rule on the design values.
 */
#include "report/written_report.h"

#include <gtest/gtest.h>

#include "chart/print_job.h"
#include "records/derived_values.h"
#include "report/conclusion_draft.h"
#include "report/pile_facts.h"
#include "report/tested_piles.h"
#include "../records/project_fixture.h"

namespace corvane {
namespace {

// Two piles: A cored by A-1 and A-2, B by B alone; hole Z not given to a pile yet.
class WrittenReportTest : public test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    // Each hole gets its row before any layer or sample refers to it; Z is created like the others
    // but is later linked to no named pile.
    for (const char* h : {"A-1", "A-2", "B", "Z"}) hole(h);
    // A-1: pile body to 20.00, sediment to 20.05, rock to 21.50.
    layer("A-1", 20.0f, "桩身");
    // The 0.05 m between the pile body bottom and the sediment bottom is A-1's sediment, which the
    // summary shows as 5 cm.
    layer("A-1", 20.05f, "沉渣");
    layer("A-1", 21.5f, "中风化");
    // A-2: pile body to 19.90, no sediment, rock to 21.00.
    layer("A-2", 19.9f, "桩身");
    // A-2 has no sediment layer, so its rock footage is 21.00 − 19.90 = 1.10 and its sediment
    // counts as 0.
    layer("A-2", 21.0f, "中风化");
    // B: the sediment reaches below the last layer's bottom the hole was drilled to: the
    // bearing footage would come out negative.
    layer("B", 12.0f, "桩身");
    // 12.3 − 12.0 gives B a 30 cm sediment.
    layer("B", 12.3f, "沉渣");
    layer("Z", 5.0f, "桩身");
    // A-1's sample at 2.0 and A-2's at 2.1 end up in one depth group of the strength table, while
    // 10.0 and 15.0 form groups of their own; the rock sample at 21.0 is listed under its own
    // heading.
    strength("A-1", "砼样", 2.0f, 30.2f, "1-1");
    strength("A-1", "砼样", 10.0f, 28.4f, "1-2");
    strength("A-1", "岩样", 21.0f, 40.0f, "1-3");
    strength("A-2", "砼样", 2.1f, 31.0f, "2-1");
    strength("A-2", "砼样", 15.0f, 33.3f, "2-2");
    strength("B", "砼样", 5.0f, 25.5f, "B-1");
    // Runs once every layer and sample is stored, so the recomputation sees all of them.
    for (const char* h : {"A-1", "A-2", "B", "Z"}) {
      recomputeDerivedValues(project, h);
      recomputePageCount(project, h);
      storeSampleCounts(project, h);
    }
    // B's hole was recorded shallower than its sediment's bottom.
    ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 终孔深度=12.2 WHERE 孔号='B'"));
    // Z is linked under an empty pile name, and the report counts only A's two holes and B's one.
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 检测桩表 (桩号, 孔1, 孔2) VALUES ('A', 'A-1', 'A-2'), ('B', 'B', ''), "
        "('', 'Z', '')"));
    // Only A gets construction data, so B's summary row leaves diameter, length and design
    // strength empty and its draft has no construction length to compare.
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 施工资料表 (资料_桩号, 资料_桩径, 资料_施工桩长, 资料_设计强度, "
        "资料_设计沉渣厚度, 资料_设计持力层岩性) VALUES ('A', '1.20', '20.05', 'C30', '10', "
        "'中风化砂岩')"));
    // B's conclusion is inserted before A's, yet the summary lists A first, so row order does not
    // follow the insertion order of this table.
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 结论表 (结论_桩号, 结论_桩身类别, 结论_持力层岩土性状, 结论_综合评价) "
        "VALUES ('B', 'Ⅱ类', '强风化泥岩', '满足设计要求'), ('A', 'Ⅰ类', '中风化砂岩', '')"));
  }

  void strength(const std::string& h, const std::string& type, float top, float value,
                const std::string& number) {
    // Each sample spans 0.2 m down from its top depth.
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, ti) VALUES (?, ?, ?, ?, ?, ?, "
        "'2020-01-01 00:00:00')",
        {h, type, top, top + 0.2f, number, value}));
  }

  // An empty pile list stands for all piles here; the test is marked failed unless the build
  // reports Built, but the report is returned either way.
  WrittenReport build(const std::vector<std::string>& piles = {}) {
    WrittenReport r;
    ReportOptions options;
    options.piles = piles;
    options.date = "2026年12月13日";
    const ReportBuildResult built = buildWrittenReport(project, options, r);
    EXPECT_EQ(built.status, ReportBuild::Built);
    return r;
  }

  // The pile's statistics as the statistics view computes them.
  PileStatistics statisticsOf(const std::string& pile) {
    // Finds the pile among the tested piles and loads its statistics with the project's strength
    // settings; a missing pile is recorded as a failure and yields empty statistics, so later
    // comparisons fail too.
    const auto rows = loadTestedPiles(project);
    for (const PileRow& r : *rows)
      if (r.桩号 == pile) return *loadPileStatistics(project, r, strengthSettings(project));
    ADD_FAILURE() << pile;
    return {};
  }
};

std::vector<std::string> texts(const std::vector<TableCell>& row) {
  std::vector<std::string> out;
  for (const TableCell& c : row) out.push_back(c.text);
  return out;
}

// Expects exactly one block, of table kind, under the placeholder; at() throws if the placeholder
// is absent.
const BlockTable& onlyTable(const WrittenReport& r, const char* name) {
  const auto& blocks = r.blocks.at(name);
  EXPECT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks.front().kind, BlockKind::Table);
  return blocks.front().table;
}

TEST_F(WrittenReportTest, PileSummaryFromConstructionConclusionsAndHoles) {
  const WrittenReport r = build();
  const BlockTable& t = onlyTable(r, placeholder::kPileSummary);
  // A header row plus one row per pile, A and B.
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(texts(t.rows[0]),
            (std::vector<std::string>{"桩号", "桩径(m)", "施工桩长(m)", "检测桩长(m)", "钻孔数",
                                      "设计强度", "芯样抗压强度代表值(MPa)", "沉渣厚度(cm)",
                                      "持力层岩性", "桩身完整性类别"}));
  // The largest tested length and sediment of A's holes; B has no construction data.
  EXPECT_EQ(texts(t.rows[1]),
            (std::vector<std::string>{"A", "1.20", "20.05", "20.00", "2", "C30",
                                      statisticsOf("A").representative, "5", "中风化砂岩", "Ⅰ类"}));
  // B's tested length of 12.00 is the pile body bottom, not the recorded 12.20 depth, and its
  // sediment of 30 is the 0.30 m down to 12.30.
  EXPECT_EQ(texts(t.rows[2]), (std::vector<std::string>{"B", "", "", "12.00", "1", "",
                                                        statisticsOf("B").representative, "30",
                                                        "强风化泥岩", "Ⅱ类"}));
  // Z belongs to no named pile, which leaves 2 piles and 3 holes.
  EXPECT_EQ(r.fields.at(placeholder::kPileCount), "2");
  EXPECT_EQ(r.fields.at(placeholder::kHoleCount), "3");
  EXPECT_EQ(r.fields.at(placeholder::kDate), "2026年12月13日");
}

TEST_F(WrittenReportTest, WorkloadPerHoleWithTotals) {
  const WrittenReport r = build();
  const BlockTable& t = onlyTable(r, placeholder::kWorkload);
  // A header row, three hole rows and a totals row.
  ASSERT_EQ(t.rows.size(), 5u);
  // A-1 gives 21.50 drilled, 21.50 − 20.05 = 1.45 in rock, 2 concrete samples and 1 rock sample.
  EXPECT_EQ(texts(t.rows[1]),
            (std::vector<std::string>{"A", "A-1", "21.50", "20.00", "1.45", "2", "1", "0"}));
  // The pile name starts a merged cell over its holes; A-2's row continues it with empty text.
  EXPECT_EQ(t.rows[1][0].merge, TableCell::Merge::Start);
  EXPECT_EQ(texts(t.rows[2]),
            (std::vector<std::string>{"", "A-2", "21.00", "19.90", "1.10", "2", "0", "0"}));
  EXPECT_EQ(t.rows[2][0].merge, TableCell::Merge::Continued);
  // 12.20 − 12.00 − 0.30 is below 0: no footage in the bearing stratum.
  EXPECT_EQ(texts(t.rows[3]),
            (std::vector<std::string>{"B", "B", "12.20", "12.00", "0.00", "1", "0", "0"}));
  // The totals are 21.50 + 21.00 + 12.20 = 54.70 drilled, 20.00 + 19.90 + 12.00 = 51.90 tested,
  // 1.45 + 1.10 + 0.00 = 2.55 in rock, and 2 + 2 + 1 = 5 concrete samples; because the label spans
  // two columns, the row has one cell fewer.
  EXPECT_EQ(texts(t.rows[4]),
            (std::vector<std::string>{"合计", "54.70", "51.90", "2.55", "5", "1", "0"}));
  EXPECT_EQ(t.rows[4][0].span, 2);
}

TEST_F(WrittenReportTest, StrengthTablesHoldTheStatisticsGroups) {
  const WrittenReport r = build();
  const auto& blocks = r.blocks.at(placeholder::kStrength);
  // Per pile: its heading, its table, then its conclusion when it has one.
  ASSERT_EQ(blocks.size(), 6u);
  EXPECT_EQ(blocks[0].text, "A桩");
  const BlockTable& a = blocks[1].table;
  const PileStatistics s = statisticsOf("A");
  // The strength title spans the two hole columns, and the second header row names the holes.
  ASSERT_EQ(a.headerRows, 2);
  EXPECT_EQ(texts(a.rows[0]), (std::vector<std::string>{"深度(m)", "芯样抗压强度(MPa)", "平均值(MPa)"}));
  EXPECT_EQ(a.rows[0][1].span, 2);
  EXPECT_EQ(texts(a.rows[1]), (std::vector<std::string>{"", "A-1", "A-2", ""}));
  // Concrete groups in depth order with each hole's strength, the rock groups under their
  // own heading, the representative value last.
  std::vector<std::vector<std::string>> expected;
  // Expected rows come from the statistics groups that have concrete samples, and each hole's
  // value is then filled in by hand.
  for (const DepthGroup& g : s.groups)
    if (g.concreteCount > 0) expected.push_back({g.depthText(), "", "", g.average});
  ASSERT_EQ(expected.size(), 3u);
  // The 2.0 and 2.1 samples share the first group, so both holes have a value there; each of the
  // other groups holds one hole.
  expected[0][1] = "30.2";
  expected[0][2] = "31.0";
  expected[1][1] = "28.4";
  expected[2][2] = "33.3";
  expected.push_back({"岩样"});
  expected.push_back({s.groups.back().depthText(), "40.0", "", s.groups.back().average});
  expected.push_back({"代表值", s.representative});
  ASSERT_EQ(a.rows.size(), expected.size() + 2);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(texts(a.rows[i + 2]), expected[i]) << i;
  // 28.4 is the smallest of the concrete group averages 30.6, 28.4 and 33.3.
  EXPECT_EQ(s.representative, "28.4");
  // A's conclusion row under its table.
  EXPECT_EQ(blocks[2].table.rows.at(1).at(0).text, "A");
  EXPECT_EQ(blocks[3].text, "B桩");
}

TEST_F(WrittenReportTest, SecondLayoutPutsAllPilesInOneTable) {
  // Layout setting 1 replaces the per-pile tables with one table for all piles.
  project.writeSetting("报告版式", "1");
  const WrittenReport r = build();
  const BlockTable& t = onlyTable(r, placeholder::kStrength);
  // The column heads use generic hole labels, because each pile has its own holes.
  EXPECT_EQ(texts(t.rows[1]), (std::vector<std::string>{"", "", "孔1", "孔2", ""}));
  // A: the row of its holes, three concrete groups, the rock heading and group, 代表值.
  EXPECT_EQ(texts(t.rows[2]), (std::vector<std::string>{"A", "孔号", "A-1", "A-2", ""}));
  EXPECT_EQ(t.rows[2][0].merge, TableCell::Merge::Start);
  // Rows 3 to 8 are A's three concrete groups, the rock heading, the rock group and 代表值, all
  // inside A's merged first cell.
  for (std::size_t i = 3; i <= 8; ++i) EXPECT_EQ(t.rows[i][0].merge, TableCell::Merge::Continued);
  EXPECT_EQ(texts(t.rows[8]), (std::vector<std::string>{"", "代表值", statisticsOf("A").representative}));
  EXPECT_EQ(texts(t.rows[9]), (std::vector<std::string>{"B", "孔号", "B", "", ""}));
  // Every row covers the five grid columns.
  for (const auto& row : t.rows) {
    int columns = 0;
    for (const TableCell& c : row) columns += c.span;
    EXPECT_EQ(columns, 5);
  }
}

TEST_F(WrittenReportTest, LogPagesAreThePrintedPagesInHoleOrder) {
  const WrittenReport r = build();
  // The log placeholder holds one block, whose pages are the printed pages.
  const auto& logs = r.blocks.at(placeholder::kLogs).at(0);
  ASSERT_EQ(r.holes.size(), 3u);
  std::vector<PrintedHole> printed;
  // Z is not printed, and the report's holes must match this print preparation one for one, in the
  // same order.
  ASSERT_EQ(preparePrint(project, {"A-1", "A-2", "B"}, printed), PrintPreparation::Ready);
  int pages = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(r.holes[i].data.hole.孔号, printed[i].number);
    EXPECT_EQ(r.holes[i].pages, printed[i].pages);
    pages += printed[i].pages;
  }
  EXPECT_EQ(static_cast<int>(logs.pages.size()), pages);
  EXPECT_EQ(r.logPageCount(), pages);
  // Only B is named: its page alone, and the conclusions of B alone.
  const WrittenReport b = build({"B"});
  EXPECT_EQ(b.holes.size(), 1u);
  const BlockTable& c = onlyTable(b, placeholder::kConclusions);
  ASSERT_EQ(c.rows.size(), 2u);
  // Column 1 of a conclusion row holds the pile name.
  EXPECT_EQ(texts(c.rows[1]).at(1), "B");
}

TEST_F(WrittenReportTest, UnknownPileAndProjectWithoutPiles) {
  WrittenReport r;
  ReportOptions options;
  options.piles = {"A", "Q"};
  // A exists and Q does not, so the result names Q.
  const ReportBuildResult built = buildWrittenReport(project, options, r);
  EXPECT_EQ(built.status, ReportBuild::UnknownPile);
  EXPECT_EQ(built.pile, "Q");

  // With no piles the report still builds.
  ASSERT_TRUE(project.db().execute("DELETE FROM 检测桩表"));
  const WrittenReport none = build();
  EXPECT_EQ(onlyTable(none, placeholder::kOverviewTable).rows.size(), 23u);
  for (const char* name : {placeholder::kPileSummary, placeholder::kWorkload,
                           placeholder::kStrength, placeholder::kConclusions, placeholder::kLogs}) {
    const auto& blocks = none.blocks.at(name);
    ASSERT_EQ(blocks.size(), 1u) << name;
    EXPECT_EQ(blocks[0].text, written_report_text::kNoPiles) << name;
  }
  EXPECT_EQ(none.fields.at(placeholder::kPileCount), "0");
  // The proofreading placeholder holds no block at all.
  EXPECT_TRUE(none.blocks.at(placeholder::kProofreading).empty());
}

TEST_F(WrittenReportTest, ConclusionDraftFromTheTestData) {
  // The empty list drafts both piles, A first.
  const ConclusionDrafts drafts = draftConclusions(project, {});
  ASSERT_EQ(drafts.result.status, FactsStatus::Read);
  ASSERT_EQ(drafts.rows.size(), 2u);
  // A: 28.4 ≥ C30 fails; its longest hole (20.00) is within 0.1 m of 20.05; both holes
  // reach the rock, so the design stratum is proposed.
  EXPECT_EQ(drafts.rows[0], (std::vector<std::string>{"A", "", "28.4", "与施工记录相符", "5",
                                                      "中风化砂岩", "不满足设计要求"}));
  // B: no construction data; the hole does not reach the bearing stratum.
  EXPECT_EQ(drafts.rows[1],
            (std::vector<std::string>{"B", "", "25.5", "检测桩长12.00m", "30", "", ""}));
}

TEST(ConclusionDraft, RulesOnTheDesignValues) {
  struct Case {
    const char* name;
    const char* constructed;
    const char* design;
    const char* designSediment;
    const char* representative;
    float tested;
    int sediment;
    const char* comparison;
    const char* verdict;
  };
  // 0.1 m apart still agrees but 0.11 does not; 30.0 against C30 meets the design and 29.9 fails;
  // " 18 " is read as 18.00; a sediment of 6 over a design of 5 fails even at 40.0, while 5
  // passes; "abc" leaves only the tested length, and a missing design strength or representative
  // value leaves the verdict empty.
  const Case cases[] = {
      {"0.1 m apart agrees", "20.10", "C30", "", "30.0", 20.0f, 3, "与施工记录相符", "满足设计要求"},
      {"0.11 m apart differs", "20.11", "C30", "", "29.9", 20.0f, 3,
       "检测桩长20.00m，施工桩长20.11m", "不满足设计要求"},
      {"typed without decimals", " 18 ", "C35P8", "", "35.0", 20.0f, 3,
       "检测桩长20.00m，施工桩长18.00m", "满足设计要求"},
      {"sediment beyond the design", "20", "C30", "5", "40.0", 20.0f, 6, "与施工记录相符",
       "不满足设计要求"},
      {"sediment at the design", "20", "C30", "5", "40.0", 20.0f, 5, "与施工记录相符", "满足设计要求"},
      {"no design strength", "abc", "", "", "40.0", 20.0f, 0, "检测桩长20.00m", ""},
      {"no representative", "20", "C30", "", "", 20.0f, 0, "与施工记录相符", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportFacts facts;
    HoleFacts h;
    h.number = "1";
    h.exists = true;
    h.testedLength = c.tested;
    h.sediment = c.sediment;
    h.printed.data.hole.终孔深度 = 22.0f;
    facts.holes.push_back(h);
    PileFacts p;
    p.row.桩号 = "1#";
    p.holes = {0};
    p.statistics.representative = c.representative;
    // In the positions this aggregate uses, the constructed length is third, the design strength
    // eighth, the design sediment ninth and the bearing rock last.
    p.construction = {"1#", "", c.constructed, "", "", "", "", c.design, c.designSediment, "灰岩"};
    const auto row = draftConclusion(p, facts);
    EXPECT_EQ(row[conclusion_column::kLength], c.comparison);
    EXPECT_EQ(row[conclusion_column::kVerdict], c.verdict);
    // Every case copies the design rock into the bearing column and leaves integrity empty.
    EXPECT_EQ(row[conclusion_column::kBearing], "灰岩");
    EXPECT_EQ(row[conclusion_column::kIntegrity], "");
  }
  // The number after the leading letter, in either case, keeps its decimal part and drops trailing
  // grade letters; with no digits the result is empty.
  EXPECT_EQ(designStrengthNumber("C30"), "30");
  EXPECT_EQ(designStrengthNumber("c27.5"), "27.5");
  EXPECT_EQ(designStrengthNumber("C35P8"), "35");
  EXPECT_EQ(designStrengthNumber("水下C"), "");
}

}  // namespace
}  // namespace corvane
