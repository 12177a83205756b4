/*
 * Checks the core-strength statistics of a pile. Samples from different holes are grouped by
 * mid-depth within a tolerance. Each group's strengths are averaged from an exact decimal sum
 * under a rounding rule, and a representative value is taken from the concrete groups. The same
 * statistics then drive the drawing on a recording surface. Most tests build holes in memory
 * through hole(), while the fixture tests read settings and sample rows from a project database.
 * groupsOf flattens a result into depth:count:average strings, so a whole group list compares in
 * one assertion.
 */
#include "report/strength_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

#include "chart/recording_surface.h"
#include "report/tested_piles.h"
#include "../records/project_fixture.h"

namespace corvane {
namespace {

// One sample to build: top and bottom depths in metres, a strength where 0 means no result, the
// type (concrete unless given) and a sample number.
struct S {
  float top;
  float bottom;
  float strength;  // 0: no result
  const char* type = "砼样";
  const char* number = "1-1";
};

// Builds one hole's records in the given order, each named after the hole; a strength of 0 also
// sets 抗压强度Empty, so the sample counts as having no result rather than a result of zero.
HoleSamples hole(const std::string& name, std::vector<S> samples) {
  HoleSamples h{name, {}};
  for (const S& s : samples) {
    SampleRecord r;
    r.孔号 = name;
    r.类型 = s.type;
    r.顶深度 = s.top;
    r.底深度 = s.bottom;
    r.样号 = s.number;
    r.抗压强度 = s.strength;
    r.抗压强度Empty = s.strength == 0;
    h.samples.push_back(r);
  }
  return h;
}

// Each group as depth:count:average.
std::vector<std::string> groupsOf(const PileStatistics& p) {
  std::vector<std::string> out;
  // Groups come out in p.groups order, which the cases below expect sorted by depth.
  for (const DepthGroup& g : p.groups)
    out.push_back(g.depthText() + ":" + std::to_string(g.count) + ":" + g.average);
  return out;
}

// With OddUpEvenDown an exact half rounds by the digit before it: 35.25 keeps the even 2 (35.2),
// 35.75 lifts the odd 7 (35.8), and anything past the half, such as 35.251, rounds up.
TEST(StrengthAverage, ExactDecimalRoundingByRule) {
  using R = StrengthRounding;
  struct Case {
    const char* sum;
    int count;
    R rule;
    const char* expected;
  };
  // None keeps the quotient's own digits (35 stays 35, 35.25 stays 35.25) and cuts a repeating one
  // at 15 significant digits; the other rules always show one decimal, so 35 becomes 35.0.
  const Case cases[] = {
      {"35.25", 1, R::OddUpEvenDown, "35.2"},  {"35.75", 1, R::OddUpEvenDown, "35.8"},
      {"35.251", 1, R::OddUpEvenDown, "35.3"}, {"12.24", 1, R::OddUpEvenDown, "12.2"},
      {"35.25", 1, R::HalfUp, "35.3"},         {"35.25", 1, R::None, "35.25"},
      {"35", 1, R::HalfUp, "35.0"},            {"35", 1, R::None, "35"},
      // Through binary doubles these fall just below the half and round down.
      {"152.1", 6, R::OddUpEvenDown, "25.4"},  {"152.1", 6, R::None, "25.35"},
      {"104.1", 6, R::HalfUp, "17.4"},         {"100", 3, R::None, "33.3333333333333"},
      {"200", 3, R::OddUpEvenDown, "66.7"},    {"0.1", 3, R::None, "0.0333333333333333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sum) + "/" + std::to_string(c.count));
    EXPECT_EQ(averageText(ExactDecimal::fromText(c.sum), c.count, c.rule), c.expected);
  }
  // A count of zero gives an empty text instead of a quotient.
  EXPECT_EQ(averageText(ExactDecimal::fromText("1"), 0, R::None), "");
  // The rounding setting is read from text: 2 selects OddUpEvenDown, and an unreadable value falls
  // back to None.
  EXPECT_EQ(strengthRoundingOf("2"), R::OddUpEvenDown);
  EXPECT_EQ(strengthRoundingOf("x"), R::None);
}

// Tolerance 3000 stands for 0.3 m of mid-depth, as the project test maps a setting of 0.1 to 1000.
TEST(StrengthGrouping, DepthGroupsAcrossHoles) {
  struct Case {
    const char* name;
    std::vector<HoleSamples> holes;
    std::int64_t tolerance;
    std::vector<std::string> groups;
    std::string representative;
  };
  // In the second case, B's 10.25 lies 0.2 from A's 10.05 and joins that group, which keeps the
  // depth 10.05. B's 10.55 is 0.5 away and opens a new group.
  const Case cases[] = {
      {"one hole: every sample a group of its own, however close",
       {hole("A", {{10.00f, 10.10f, 30.1f}, {10.10f, 10.20f, 32.2f}})}, 3000,
       {"10.05:1:30.1", "10.15:1:32.2"}, "30.1"},
      {"within the tolerance one group; beyond it a new group after it",
       {hole("A", {{10.00f, 10.10f, 30.0f}}),
        hole("B", {{10.20f, 10.30f, 31.0f}, {10.50f, 10.60f, 40.0f}})},
       3000, {"10.05:2:30.5", "10.55:1:40"}, "30.5"},
      {"mid-depths exactly the tolerance apart form one group",
       {hole("A", {{10.00f, 10.10f, 30.0f}}), hole("B", {{10.30f, 10.40f, 31.0f}})}, 3000,
       {"10.05:2:30.5"}, "30.5"},
      {"a shallower sample of hole 2 is inserted first",
       {hole("A", {{10.00f, 10.10f, 30.0f}}), hole("B", {{5.00f, 5.10f, 28.0f}, {10.10f, 10.20f, 32.0f}})},
       3000, {"5.05:1:28", "10.05:2:31"}, "28"},
      {"hole 1 without samples: hole 2 opens the first group",
       {hole("A", {}), hole("B", {{8.00f, 8.10f, 33.0f}, {8.20f, 8.30f, 35.0f}}),
        hole("C", {{8.10f, 8.20f, 34.0f}})},
       3000, {"8.05:2:33.5", "8.25:1:35"}, "33.5"},
      {"a sample never joins a group of its own hole, whatever the hole order",
       {hole("A", {{20.00f, 20.10f, 40.0f}}),
        hole("B", {{10.00f, 10.10f, 30.0f}, {10.20f, 10.30f, 34.0f}})},
       3000, {"10.05:1:30", "10.25:1:34", "20.05:1:40"}, "30"},
      {"a sample without a strength is left out; rock never gives the representative value",
       {hole("A", {{10.00f, 10.10f, 0.0f}, {12.00f, 12.10f, 9.0f, "岩样"}}),
        hole("B", {{10.00f, 10.10f, 36.0f}, {12.00f, 12.10f, 11.0f, "岩样"}})},
       3000, {"10.05:1:36", "12.05:2:10"}, "36"},
      {"a pile without concrete results has no representative value",
       {hole("A", {{12.00f, 12.10f, 9.0f, "岩样"}})}, 3000, {"12.05:1:9"}, ""},
  };
  // Rounding is None throughout, so averages show as computed: (30 + 31) / 2 = 30.5 and (9 + 11) /
  // 2 = 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PileStatistics p =
        computePileStatistics(c.holes, StrengthSettings{c.tolerance, StrengthRounding::None});
    EXPECT_EQ(groupsOf(p), c.groups);
    EXPECT_EQ(p.representative, c.representative);
  }
}

// The strengths 25.1 to 25.6 sum to 152.1, and 152.1 / 6 = 25.35 is an exact half. OddUpEvenDown
// lifts the odd 3 to give 25.4.
TEST(StrengthGrouping, SixHolesAtOneDepthAverageExactly) {
  std::vector<HoleSamples> holes;
  const float strengths[] = {25.1f, 25.2f, 25.3f, 25.4f, 25.5f, 25.6f};
  for (int i = 0; i < 6; ++i) holes.push_back(hole("H" + std::to_string(i), {{10.00f, 10.10f, strengths[i]}}));
  const PileStatistics p = computePileStatistics(holes, {3000, StrengthRounding::OddUpEvenDown});
  EXPECT_EQ(groupsOf(p), std::vector<std::string>{"10.05:6:25.4"});
  EXPECT_EQ(p.representative, "25.4");
  // One line per group (pile, depth, count, average, tab-separated), then a representative line
  // whose count column is empty.
  EXPECT_EQ(strengthTableLines("12#", p),
            (std::vector<std::string>{"12#\t10.05\t6\t25.4", "12#\t代表值\t\t25.4"}));
}

// Only a damaged or hand-edited file holds such depths and tolerances; the grouping must
// still be arithmetic (the checked build traps an overflow) and keep sane samples apart.
TEST(StrengthGrouping, AbsurdDepthsAndTolerancesStayNumbers) {
  // Depths of float max and of positive and negative infinity must not lose or double a sample:
  // all five samples with a result must land in exactly one group.
  const float inf = std::numeric_limits<float>::infinity();
  const float big = std::numeric_limits<float>::max();
  const std::vector<HoleSamples> holes = {
      hole("A", {{big, big, 30.0f}, {10.0f, 10.1f, 40.0f}, {-big, -inf, 20.0f}}),
      hole("B", {{inf, inf, 32.0f}, {10.0f, 10.1f, 42.0f}})};
  for (const std::int64_t tolerance :
       {std::int64_t{3000}, std::numeric_limits<std::int64_t>::max() / 2}) {
    SCOPED_TRACE(tolerance);
    const PileStatistics p = computePileStatistics(holes, {tolerance, StrengthRounding::None});
    std::size_t samples = 0;
    // Summing the group counts checks that no sample was dropped or placed twice.
    for (const DepthGroup& g : p.groups) samples += static_cast<std::size_t>(g.count);
    EXPECT_EQ(samples, 5u);
  }
  // At the default tolerance the two sane samples at 10.0–10.1 m still share a group, averaging
  // (40 + 42) / 2 = 41.
  const auto groups = groupsOf(computePileStatistics(holes, {3000, StrengthRounding::None}));
  EXPECT_NE(std::find(groups.begin(), groups.end(), "10.05:2:41"), groups.end());
}

TEST(StrengthLayout, ColumnsDepthsAndScale) {
  using namespace strength_layout;
  EXPECT_EQ(columnX(1, 1), 350);
  // The expected columns fit 760·i/(n+1) − 30 with the fraction cut. One hole gives 380 − 30 =
  // 350; three give 190, 380 and 570, each less 30.
  EXPECT_EQ((std::vector<int>{columnX(1, 3), columnX(2, 3), columnX(3, 3)}),
            (std::vector<int>{160, 350, 540}));
  EXPECT_EQ(columnX(1, 2), 223);  // 253.33 − 30, cut
  // Mid-depth 10 m (top + bottom = 20 m).
  EXPECT_EQ(depthY(200000, 100), 600);
  // A 10 m mid-depth lies 400 below y 200 at 1:100. Halving the denominator doubles that offset
  // (1000), and doubling it halves it (400).
  EXPECT_EQ(depthY(200000, 50), 1000);
  EXPECT_EQ(depthY(200000, 200), 400);
  // 12.35～12.50 is 12 GBK bytes: no shift; "1-1" is 3 bytes: (12 − 3) × 2.8 = 25.2.
  EXPECT_EQ(labelX(1, 1, "12.35～12.50"), 351);
  // Labels start at 351, one right of the column. They shift right by 2.8 per byte short of 12,
  // and the shift is cut to a whole 25.
  EXPECT_EQ(labelX(1, 1, "1-1"), 376);
}

// At 1:100 each metre is 40 units below y 200. A's 10.00 lands at 600, the rock pair's 12.425 at
// 697, and C's 10.05 at 602, though C joins A's group.
TEST(StrengthLayout, ThreeHolePileOnTheRecordingSurface) {
  const PileStatistics p = computePileStatistics(
      {hole("A", {{9.95f, 10.05f, 30.0f}, {12.35f, 12.50f, 9.5f, "岩样", "4-1"}}),
       hole("B", {{12.35f, 12.50f, 10.5f, "岩样", "4-1"}, {13.00f, 13.10f, 0.0f}}),
       hole("C", {{10.00f, 10.10f, 31.0f}})},
      {3000, StrengthRounding::HalfUp});
  RecordingSurface s;
  drawStrengthTitle(s);
  drawPileStatistics(s, p, 100);
  // The title is 28-point; every other text is checked below to be 9-point.
  EXPECT_TRUE(s.has("writeAt(310,60,\"芯样抗压强度\")"));
  EXPECT_EQ(s.writesOf("芯样抗压强度").front().fontPoints, 28);
  // A strength is written 6 above its line at column x + 85 (245 for column 160), and a depth
  // label 2 below its line.
  for (const char* line : {"clear(0,150,840,1200)", "drawLine(50,150,800,150)",
                           "drawLine(50,1130,800,1130)", "drawLine(50,150,50,1130)",
                           "drawLine(800,150,800,1130)",
                           // hole A: mid 10.00 at y 600, mid 12.425 at y 697
                           "drawLine(160,600,232,600)", "writeAt(245,594,\"30.0\")",
                           "drawLine(160,697,232,697)", "writeAt(161,699,\"12.35～12.50\")",
                           "drawLine(350,697,422,697)", "drawLine(540,602,612,602)"})
    EXPECT_TRUE(s.has(line)) << line;
  // Rock is blue, the first sample of a hole included; concrete black.
  auto inkOf = [&](const std::string& line) {
    // Returns the ink of the first recorded call whose text matches, and fails the test when none
    // does.
    for (const DrawCall& c : s.calls())
      if (c.str() == line) return c.ink;
    ADD_FAILURE() << line;
    return InkColor{};
  };
  EXPECT_EQ(inkOf("drawLine(350,697,422,697)"), kBlueInk);
  EXPECT_EQ(inkOf("drawLine(160,697,232,697)"), kBlueInk);
  EXPECT_EQ(inkOf("drawLine(160,600,232,600)"), kBlackInk);
  // The sample without a result is drawn, its strength left blank.
  EXPECT_TRUE(s.has("drawLine(350,722,422,722)"));
  // B's 13.05 m sample has no result: its line is at 200 + 13.05 × 40 = 722, but no strength text
  // is written for it.
  EXPECT_TRUE(s.writesOf("0.0").empty());
  // Averages at x_last + 128 = 668; the representative under them, in black.
  EXPECT_TRUE(s.has("writeAt(668,594,\"30.5\")"));
  // An average sits 6 above its group's line: 600 − 6 = 594, and 697 − 6 = 691 for the rock
  // average, since HalfUp gives (9.5 + 10.5) / 2 = 10.0.
  EXPECT_TRUE(s.has("writeAt(668,691,\"10.0\")"));
  // The representative sits 20 below the last average (691 + 20 = 711) and takes the concrete
  // 30.5, not the rock group's 10.0.
  EXPECT_TRUE(s.has("writeAt(668,711,\"代表值：30.5 MPa\")"));
  EXPECT_EQ(s.writesOf("代表值：30.5 MPa").front().ink, kBlackInk);
  for (const DrawCall& c : s.callsOf("writeAt")) {
    if (c.text != "芯样抗压强度") EXPECT_EQ(c.fontPoints, 9) << c.str();
  }
}

// An empty pile draws just the four frame lines, with no captions, hole numbers or representative.
TEST(StrengthLayout, PileWithoutHolesShowsTheFrameOnly) {
  RecordingSurface s;
  drawPileStatistics(s, computePileStatistics({}, {}), 200);
  EXPECT_EQ(s.callsOf("drawLine").size(), 4u);
  EXPECT_TRUE(s.callsOf("writeAt").empty());
}

using StrengthFromProject = test::ProjectFixture;

TEST_F(StrengthFromProject, SettingsAndThePilesHolesUpToTheFirstEmptyOne) {
  ASSERT_TRUE(project.writeSetting("取样差距", "0.1"));
  ASSERT_TRUE(project.writeSetting("取舍", "1"));
  const StrengthSettings settings = strengthSettings(project);
  EXPECT_EQ(settings.toleranceTenths, 1000);
  EXPECT_EQ(settings.rounding, StrengthRounding::HalfUp);
  // hole() and sample() here are the fixture's and write rows to the project; corvane::hole below
  // is this file's in-memory builder.
  for (const char* h : {"A", "B", "C"}) hole(h);
  sample("A", "砼样", 10.0f);
  sample("B", "砼样", 10.05f);
  sample("C", "砼样", 10.0f);
  // One statement gives every sample row strength 30 and number 1-1.
  ASSERT_TRUE(project.db().execute("UPDATE 取样标贯表 SET 抗压强度=30, 样号='1-1'"));
  PileRow pile;
  pile.桩号 = "1#";
  // Hole cells are read only up to the first empty one, so C after the gap is not loaded.
  pile.holes = {"A", "B", "", "C", "", ""};
  const PileStatistics p = loadPileStatistics(project, pile, settings).value();
  ASSERT_EQ(p.holes.size(), 2u);
  // A and B are 0.05 m apart, within 0.1, so they form one group, shown as 30.0 under HalfUp.
  EXPECT_EQ(groupsOf(p), std::vector<std::string>{"10.05:2:30.0"});
  ASSERT_TRUE(project.writeSetting("取样差距", "坏"));
  // An unreadable tolerance falls back to 3000.
  EXPECT_EQ(strengthSettings(project).toleranceTenths, 3000);
  // A tolerance the settings window takes, however large, spans every depth of a pile.
  ASSERT_TRUE(project.writeSetting("取样差距", "1e20"));
  const PileStatistics wide = computePileStatistics(
      {corvane::hole("A", {{1.00f, 1.10f, 30.0f}}), corvane::hole("B", {{40.00f, 40.10f, 32.0f}})},
      strengthSettings(project));
  // With 1e20 the samples at 1.05 and 40.05 m still form one group, averaging (30 + 32) / 2 =
  // 31.0.
  EXPECT_EQ(groupsOf(wide), std::vector<std::string>{"1.05:2:31.0"});
}


// Every pile read at once gives what each pile read alone gives, however oddly the file
// names its holes: hole numbers stored as numbers or bytes, in another case or missing,
// samples of one depth, depths and strengths stored as text or left out, holes shared by
// piles or named twice in one, and empty cells before later holes.
TEST_F(StrengthFromProject, EveryPileAtOnceMatchesOnePileAtATime) {
  // The fixed seed makes the rows and piles the same on every run; pick maps each draw into
  // 0..n−1.
  std::mt19937 random(32);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F", "G", "3", "a", "H-1"};
  for (const std::string& h : names) hole(h);
  for (int i = 0; i < 400; ++i) {
    const std::string name = names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
    // How the row names its hole: mostly as the text, now and then in another form.
    const char* holeForms[] = {"?1", "?1", "?1", "?1", "cast(?1 as blob)", "lower(?1)",
                               "cast(?1 as integer)", "NULL"};
    // Types cover concrete, rock, another kind, NULL and empty text. Strengths cover a real value,
    // NULL, empty text, zero and text, so only some rows carry a usable result.
    const char* types[] = {"'砼样'", "'砼样'", "'岩样'", "'标贯'", "NULL", "''"};
    const char* tops[] = {"?2", "?2", "?2", "cast(?2 as text)", "NULL"};
    const char* strengths[] = {"?3", "?3", "?3", "NULL * ?3", "substr(?3, 1, 0)", "0 * ?3",
                               "cast(?3 as text)"};
    // The bottom is always top + 0.2, and each row gets a unique sample number n followed by its
    // index.
    const std::string sql = std::string("INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度) "
                                        "VALUES (") +
                            holeForms[pick(8)] + ", " + types[pick(6)] + ", " + tops[pick(5)] +
                            ", ?2 + 0.2, 'n" + std::to_string(i) + "', " + strengths[pick(7)] + ")";
    // Few depths, so that many samples share one.
    const float top = static_cast<float>(pick(40)) * 0.25f;
    // Tops are multiples of 0.25 below 10 m; strengths run from 20 to 29.95 in steps of 0.05.
    const float strength = 20.0f + static_cast<float>(pick(200)) * 0.05f;
    ASSERT_TRUE(project.db().execute(sql, {name, top, strength})) << sql;
  }
  std::vector<PileRow> piles;
  for (int p = 0; p < 60; ++p) {
    PileRow r;
    // p % 50 repeats 0# to 9#, so those ten pile numbers each name two rows.
    r.桩号 = std::to_string(p % 50) + "#";
    for (std::string& cell : r.holes) {
      // Draws 0–9 pick a known hole, 13 a hole with no rows, and 10–12 an empty cell.
      const int k = pick(14);
      cell = k < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(k)]
             : k == 13                          ? "NONE"
                                                : "";
    }
    // Every seventh pile gets an empty first cell and so loads no holes.
    if (p % 7 == 0) r.holes[0] = "";
    piles.push_back(r);
  }
  // Each pile as lines: its table and, per hole, the ids of its samples in drawing order.
  auto linesOf = [](const PileRow& pile, const PileStatistics& p) {
    std::vector<std::string> lines = strengthTableLines(pile.桩号, p);
    for (const HoleSamples& h : p.holes) {
      std::string ids = h.hole + ":";
      // Comparing sample ids catches a difference in which rows were chosen, or their order, even
      // when the tables agree.
      for (const SampleRecord& s : h.samples) ids += " " + std::to_string(s.id);
      lines.push_back(ids);
    }
    return lines;
  };
  int shared = 0;
  // Nine combinations of tolerance and rounding are tried, one with a zero tolerance.
  for (const char* tolerance : {"0.3", "0", "1.5"})
    for (const char* rounding : {"0", "1", "2"}) {
      ASSERT_TRUE(project.writeSetting("取样差距", tolerance));
      ASSERT_TRUE(project.writeSetting("取舍", rounding));
      const StrengthSettings settings = strengthSettings(project);
      std::vector<std::size_t> seen;
      // The callback must run once per pile in index order, which seen records. Each result is
      // compared with loading that pile alone under the same settings.
      ASSERT_TRUE(forEachPileStatistics(
          project, piles, settings, [&](std::size_t i, const PileStatistics& together) {
            seen.push_back(i);
            const PileStatistics alone = loadPileStatistics(project, piles[i], settings).value();
            EXPECT_EQ(linesOf(piles[i], together), linesOf(piles[i], alone)) << "pile " << i;
            // Of the 540 comparisons, only piles with more than one hole and more than one group
            // are counted.
            shared += alone.groups.size() > 1 && alone.holes.size() > 1;
          }));
      std::vector<std::size_t> all(piles.size());
      std::iota(all.begin(), all.end(), 0);
      EXPECT_EQ(seen, all);
    }
  // The data reached the grouping: piles with several holes and groups were compared.
  EXPECT_GT(shared, 100);
}

}  // namespace
}  // namespace corvane
