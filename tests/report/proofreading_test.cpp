/*
 * Tests of proofreadReportData and runProofreading on a fresh project file. The fixture creates
 * the file and opens a session. Its helpers insert rows into the pile, construction, conclusion,
 * hole-header and sample tables. Each test builds a data set and checks the report's fields: the
 * pile-list parts, the stop message, the hole lines, passed() and lines(). Some tests instead
 * check the prompts that runProofreading shows and its result. In these tests the report compares
 * the pile lists first and stops when the counts differ; otherwise it checks the header and sample
 * depths of each hole.
 */
#include "report/proofreading.h"

#include <gtest/gtest.h>

#include <functional>

#include "store/project_database.h"
#include "test_support.h"

namespace corvane::test {
namespace {

using Lines = std::vector<std::string>;

class Proofreading : public ::testing::Test {
 public:
  void SetUp() override {
    // The file must exist before a session begins; a failed ASSERT here aborts the test before its
    // body runs.
    ASSERT_TRUE(project.createFile(dir.path("p.gcs")));
    ASSERT_TRUE(project.beginSession());
  }

  // Writes the pile number and exactly six hole columns, padding unused ones with empty strings.
  // An empty column ends the pile's hole list, as the six-holes test relies on.
  void pile(const std::string& number, const std::vector<std::string>& holes = {}) {
    std::vector<BindValue> v{number};
    for (int i = 0; i < 6; ++i) v.emplace_back(i < static_cast<int>(holes.size()) ? holes[i] : "");
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 检测桩表 (桩号, 孔1, 孔2, 孔3, 孔4, 孔5, 孔6) VALUES (?, ?, ?, ?, ?, ?, ?)", v));
  }
  void construction(const std::string& number, const std::string& diameter = "1.2",
                    const std::string& length = "25.5", const std::string& elevation = "-1.5",
                    const std::string& strength = "C30") {
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 施工资料表 (资料_桩号, 资料_桩径, 资料_施工桩长, 资料_检测顶标高, 资料_设计强度) "
        "VALUES (?, ?, ?, ?, ?)",
        {number, diameter, length, elevation, strength}));
  }
  void conclusion(const std::string& number) {
    ASSERT_TRUE(project.db().execute("INSERT INTO 结论表 (结论_桩号) VALUES (?)", {number}));
  }
  // A hole whose header agrees with construction() called with its defaults.
  void hole(const std::string& number, float finalDepth = 27.0f, const std::string& diameter = "1.20",
            float length = 25.5f, float elevation = -1.5f, const std::string& strength = "C30") {
    // The header diameter defaults to "1.20" while construction() writes "1.2", yet
    // agreeingProject passes. So this check does not compare the two texts as written.
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 桩号孔号表 (孔号, 设计桩径, 施工桩长, 桩顶标高, 设计强度, 终孔深度) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {number, diameter, length, elevation, strength, finalDepth}));
  }
  // The default type is the one used for core samples; the other type used in these tests is "标贯".
  void sample(const std::string& number, float top, float bottom, const std::string& type = "砼样") {
    ASSERT_TRUE(project.db().execute(
        "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度) VALUES (?, ?, ?, ?)",
        {number, type, top, bottom}));
  }
  // Piles 1 and 2 with one hole each, all data in agreement.
  void agreeingProject() {
    // Each sample lies well above the default final depth of 27, so the depth check passes.
    for (const char* n : {"1", "2"}) {
      pile(n, {std::string("ZK") + n});
      construction(n);
      conclusion(n);
      hole(std::string("ZK") + n);
      sample(std::string("ZK") + n, 3.0f, 3.3f);
      sample(std::string("ZK") + n, 26.0f, 26.3f, "标贯");
    }
  }

  // Members are built in declaration order, so prompt exists before project is constructed with
  // it. They are destroyed in reverse, so project goes before dir.
  TempDir dir;
  ScriptedPrompt prompt;
  ProjectDatabase project{prompt};
};

TEST_F(Proofreading, PileListsNameWhatIsMissingAndWhatIsExtra) {
  struct Case {
    Lines tested, construction, conclusions;
    Lines parts;
  };
  // Numbers are matched as a multiset of exact texts. The missing part and the extra part are each
  // listed in order of the leftovers. The extra clause and its trailing wording appear only when
  // something is extra, as the missing-only cases show.
  const Case cases[] = {
      {{"1", "2", "3"}, {"1", "3", "5"}, {"1", "2", "3"}, {"施工资料：缺2，多5，有误，请校对。"}},
      {{"1", "2", "3"}, {"1"}, {"1", "2", "3"}, {"施工资料：缺2，3，请校对。"}},
      {{"1"}, {"1", "4"}, {"1"}, {"施工资料：多4，有误，请校对。"}},
      {{"1", "2"}, {"1", "2"}, {"2", "7"}, {"结论：缺1，多7，有误，请校对。"}},
      // A number is used up by one tested pile only; texts must match exactly.
      {{"1", "1", "A"}, {"1", "a"}, {"1", "1", "A"}, {"施工资料：缺1，A，多a，有误，请校对。"}},
      {{}, {"3"}, {"3"}, {"施工资料：多3，有误，请校对。", "结论：多3，有误，请校对。"}},
      {{"1", "2"}, {"2", "1"}, {"1", "2"}, {}},
      // Each tested pile uses up one equal number; the numbers left over are listed in order.
      {{"2", "1", "2"}, {"2", "3", "2", "2", "1"}, {"2", "1", "2"}, {"施工资料：多2，3，有误，请校对。"}},
      {{"1", "1", "1"}, {"1"}, {"1", "1", "1"}, {"施工资料：缺1，1，请校对。"}},
  };
  for (const Case& c : cases) {
    // The fixture persists across the loop, so the three tables are emptied before each case.
    ASSERT_TRUE(project.db().execute("DELETE FROM 检测桩表"));
    ASSERT_TRUE(project.db().execute("DELETE FROM 施工资料表"));
    ASSERT_TRUE(project.db().execute("DELETE FROM 结论表"));
    for (const auto& n : c.tested) pile(n);
    for (const auto& n : c.construction) construction(n);
    for (const auto& n : c.conclusions) conclusion(n);
    EXPECT_EQ(proofreadReportData(project).pileListParts, c.parts) << c.parts.size();
  }
}

TEST_F(Proofreading, AgreeingDataEndsWithTheVerdictAndChangesNothing) {
  agreeingProject();
  // Saving first means isChanged() afterwards reflects only what the proofreading itself did.
  ASSERT_TRUE(project.save());
  const ProofreadingReport r = proofreadReportData(project);
  EXPECT_TRUE(r.passed());
  EXPECT_EQ(r.lines(), Lines{"所有柱状图已校对！"});

  // When everything passes, runProofreading returns true and shows the verdict once with the
  // Information icon.
  EXPECT_TRUE(runProofreading(project, prompt));
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls[0].text, "所有柱状图已校对！");
  EXPECT_EQ(prompt.calls[0].icon, Icon::Information);
  EXPECT_FALSE(project.isChanged());
}

TEST_F(Proofreading, NoConstructionDataListsEveryPileAndStops) {
  pile("1", {"ZK1"});
  pile("2", {"ZK2"});
  EXPECT_FALSE(runProofreading(project, prompt));
  ASSERT_EQ(prompt.calls.size(), 2u);
  // The pile-list parts are joined into one prompt, each followed by a newline; a second prompt
  // then asks for the construction data first, and the run returns false.
  EXPECT_EQ(prompt.calls[0].text, "施工资料：缺1，2，请校对。\n结论：缺1，2，请校对。\n");
  EXPECT_EQ(prompt.calls[0].icon, Icon::None);
  EXPECT_EQ(prompt.calls[1].text, "请先完善施工资料！");
  EXPECT_EQ(prompt.calls[1].icon, Icon::None);
}

TEST_F(Proofreading, DifferentCountsStopBeforeTheHoles) {
  construction("1");
  construction("2");
  // No tested pile at all counts as 0; the holes are never looked at.
  ProofreadingReport r = proofreadReportData(project);
  EXPECT_EQ(r.stopMessage, "施工资料桩数为：2，检测桩数为：0；请完善检测桩或施工资料！");
  EXPECT_TRUE(r.holeLines.empty());
  // The pile's hole does not exist, but with counts of 2 and 1 the holes are never reached, so no
  // hole line appears.
  pile("1", {"ZK-none"});
  r = proofreadReportData(project);
  EXPECT_EQ(r.stopMessage, "施工资料桩数为：2，检测桩数为：1；请完善检测桩或施工资料！");
  EXPECT_TRUE(r.holeLines.empty());
  EXPECT_FALSE(r.passed());
}

TEST_F(Proofreading, EqualCountsWithOtherNumbersCheckTheCommonPileButGiveNoVerdict) {
  pile("1", {"ZK1"});
  pile("2", {"ZK2"});
  construction("1");
  construction("3");
  conclusion("1");
  conclusion("2");
  hole("ZK1");
  hole("ZK2", 27.0f, "9.99");  // never checked: pile 2 has no construction data
  const ProofreadingReport r = proofreadReportData(project);
  EXPECT_EQ(r.pileListParts, Lines{"施工资料：缺2，多3，有误，请校对。"});
  // Pile 1 passes its checks, yet a differing pile list alone withholds the verdict, and lines()
  // holds only the pile-list part.
  EXPECT_TRUE(r.perPileChecksPassed());
  EXPECT_FALSE(r.passed());
  EXPECT_EQ(r.lines(), Lines{"施工资料：缺2，多3，有误，请校对。"});

  EXPECT_FALSE(runProofreading(project, prompt));
  EXPECT_FALSE(prompt.saw("所有柱状图已校对！"));
}

TEST_F(Proofreading, EachHoleCheckGivesItsLine) {
  struct Case {
    const char* what;
    // Takes the fixture so a case can use its helpers as well as raw SQL.
    std::function<void(Proofreading&)> change;
    Lines lines;
  };
  const Case cases[] = {
      {"diameter written differently", [](Proofreading& t) {
         ASSERT_TRUE(t.project.db().execute("UPDATE 桩号孔号表 SET 设计桩径='1.2m'"));
       }, {}},
      {"diameter", [](Proofreading& t) {
         ASSERT_TRUE(t.project.db().execute("UPDATE 桩号孔号表 SET 设计桩径='1.00'"));
       }, {"ZK1桩径有误（施工资料为“1.2”，柱状图为“1.00”），请校对！"}},
      {"length", [](Proofreading& t) {
         ASSERT_TRUE(t.project.db().execute("UPDATE 桩号孔号表 SET 施工桩长=25.51"));
       }, {"ZK1施工桩长有误（施工资料为“25.5”，柱状图为“25.51”），请校对！"}},
      {"elevation", [](Proofreading& t) {
         // Header values are shown with two decimals (-1.50), while construction values are shown
         // as stored, here empty.
         ASSERT_TRUE(t.project.db().execute("UPDATE 施工资料表 SET 资料_检测顶标高=''"));
       }, {"ZK1检测标高有误（施工资料为“”，柱状图为“-1.50”），请校对！"}},
      {"strength with a trailing blank", [](Proofreading& t) {
         // Strength is compared as exact text, so a trailing blank is a mismatch.
         ASSERT_TRUE(t.project.db().execute("UPDATE 桩号孔号表 SET 设计强度='C30 '"));
       }, {"ZK1设计强度有误（施工资料为“C30”，柱状图为“C30 ”），请校对！"}},
      {"sample ending at the final depth", [](Proofreading& t) {
         // A sample that ends exactly at the final depth is flagged, not only one that goes past
         // it.
         t.sample("ZK1", 26.7f, 27.0f);
       }, {"ZK1取样或标贯深度有误(26.70～27.00)，请校对！"}},
      {"test starting below the final depth", [](Proofreading& t) {
         // Depths in the line are shown rounded to two decimals, so the bottom 27.555 appears as
         // 27.56.
         t.sample("ZK1", 27.25f, 27.555f, "标贯");
       }, {"ZK1取样或标贯深度有误(27.25～27.56)，请校对！"}},
      {"no samples and no final depth", [](Proofreading& t) {
         ASSERT_TRUE(t.project.db().execute("DELETE FROM 取样标贯表"));
         // With no samples and a final depth of 0, a depth line with both ends 0.00 is given. With
         // no samples and depth 27 (next case) there is none.
         ASSERT_TRUE(t.project.db().execute("UPDATE 桩号孔号表 SET 终孔深度=0"));
       }, {"ZK1取样或标贯深度有误(0.00～0.00)，请校对！"}},
      {"no samples", [](Proofreading& t) {
         ASSERT_TRUE(t.project.db().execute("DELETE FROM 取样标贯表"));
       }, {}},
      {"everything at once, in checking order", [](Proofreading& t) {
         // The lines come in a fixed order: diameter, length, elevation, strength, then depth.
         // Final depth 3 flags the sample from 3.0 to 3.3.
         ASSERT_TRUE(t.project.db().execute("UPDATE 施工资料表 SET 资料_桩径='0.8', 资料_施工桩长='1', "
                                "资料_检测顶标高='0', 资料_设计强度='C35'"));
         ASSERT_TRUE(t.project.db().execute("UPDATE 桩号孔号表 SET 终孔深度=3"));
       }, {"ZK1桩径有误（施工资料为“0.8”，柱状图为“1.20”），请校对！",
           "ZK1施工桩长有误（施工资料为“1”，柱状图为“25.50”），请校对！",
           "ZK1检测标高有误（施工资料为“0”，柱状图为“-1.50”），请校对！",
           "ZK1设计强度有误（施工资料为“C35”，柱状图为“C30”），请校对！",
           "ZK1取样或标贯深度有误(3.00～3.30)，请校对！"}},
  };
  for (const Case& c : cases) {
    // All five tables are emptied per case, so each change starts from the same one-pile project.
    for (const char* table : {"检测桩表", "施工资料表", "结论表", "桩号孔号表", "取样标贯表"})
      ASSERT_TRUE(project.db().execute(std::string("DELETE FROM ") + table));
    pile("1", {"ZK1"});
    construction("1");
    conclusion("1");
    hole("ZK1");
    sample("ZK1", 3.0f, 3.3f);
    c.change(*this);
    const ProofreadingReport r = proofreadReportData(project);
    EXPECT_EQ(r.holeLines, c.lines) << c.what;
    // The pile list agrees in every case, so passed() depends only on the hole lines.
    EXPECT_EQ(r.passed(), c.lines.empty()) << c.what;
  }
}

TEST_F(Proofreading, AllSixHolesOfAPileAreCheckedUpToTheFirstEmptyColumn) {
  const Lines six{"A1", "A2", "A3", "A4", "A5", "A6"};
  pile("1", six);
  // The empty third column ends pile 2's list, so B4 is never checked although its hole exists.
  pile("2", {"B1", "B2", "", "B4"});
  construction("1", "1.2", "25.5", "-1.5", "C35");
  construction("2", "1.2", "25.5", "-1.5", "C35");
  conclusion("1");
  conclusion("2");
  // Every header keeps the default strength, which differs from the strength passed to
  // construction(), so each checked hole gets exactly one line, in pile and column order.
  for (const auto& h : six) hole(h);
  for (const char* h : {"B1", "B2", "B4"}) hole(h);
  Lines expected;
  const std::string strengths = "设计强度有误（施工资料为“C35”，柱状图为“C30”），请校对！";
  for (const auto& h : six) expected.push_back(h + strengths);
  expected.push_back("B1" + strengths);
  expected.push_back("B2" + strengths);
  const ProofreadingReport r = proofreadReportData(project);
  EXPECT_EQ(r.holeLines, expected);

  EXPECT_FALSE(runProofreading(project, prompt));
  ASSERT_EQ(prompt.calls.size(), 1u);
  std::string text;
  // All hole lines go into a single prompt, each followed by a newline, with no icon and no
  // verdict.
  for (const auto& l : expected) text += l + "\n";
  EXPECT_EQ(prompt.calls[0].text, text);
  EXPECT_EQ(prompt.calls[0].icon, Icon::None);
}

TEST_F(Proofreading, AHoleThatNoLongerExistsGivesOneLine) {
  agreeingProject();
  // Pile 2 is changed before pile 1, yet the lines below come in pile order.
  ASSERT_TRUE(project.db().execute("UPDATE 检测桩表 SET 孔2='ZK9' WHERE 桩号='2'"));
  ASSERT_TRUE(project.db().execute("UPDATE 检测桩表 SET 孔1='ZK8' WHERE 桩号='1'"));
  const ProofreadingReport r = proofreadReportData(project);
  // Only the missing holes: their other checks would compare against an empty header.
  EXPECT_EQ(r.holeLines, (Lines{"ZK8钻孔不存在，请校对！", "ZK9钻孔不存在，请校对！"}));
}

// Holes are found as a lookup of their number as text finds them: a row whose number is
// stored as a number or as bytes, or written in another case, is another hole; of two rows
// of one hole the first decides; a hole of two piles is checked for each.
TEST_F(Proofreading, HolesAreTheRowsWhoseNumberIsThatText) {
  pile("1", {"12", "ZK2", "ZK3"});
  pile("2", {"ZK2", "ZK4"});
  construction("1");
  construction("2");
  conclusion("1");
  conclusion("2");
  // The hole number 12 is stored as an integer, so the pile's text "12" finds no hole.
  ASSERT_TRUE(project.db().execute(
      "INSERT INTO 桩号孔号表 (孔号, 设计桩径, 施工桩长, 桩顶标高, 设计强度, 终孔深度) "
      "VALUES (12, '1.2', 25.5, -1.5, 'C30', 27)"));
  // Of the two ZK2 rows, this first one with "C35" decides, and ZK2 belongs to both piles, so its
  // line appears twice.
  hole("ZK2", 27.0f, "1.20", 25.5f, -1.5f, "C35");
  hole("ZK2");
  hole("ZK3");
  hole("zk4");
  hole("ZK4");
  sample("ZK3", 3.0f, 3.3f);
  // The rows for "zk3" and for the blob 'ZK3' are other holes' samples. Their depths beyond 27
  // therefore do not flag ZK3.
  sample("zk3", 30.0f, 30.3f);
  ASSERT_TRUE(project.db().execute(
      "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度) VALUES (cast('ZK3' as blob), '砼样', 40, 40.3)"));
  // Only the exact "ZK4" header is found, not "zk4", and its sample ends at the final depth.
  sample("ZK4", 26.7f, 27.0f, "标贯");
  const Lines expected{"12钻孔不存在，请校对！",
                       "ZK2设计强度有误（施工资料为“C30”，柱状图为“C35”），请校对！",
                       "ZK2设计强度有误（施工资料为“C30”，柱状图为“C35”），请校对！",
                       "ZK4取样或标贯深度有误(26.70～27.00)，请校对！"};
  EXPECT_EQ(proofreadReportData(project).holeLines, expected);
  // Without the samples' index (as files from elsewhere come) the same.
  ASSERT_TRUE(project.db().dropIndex("取样标贯表_孔号"));
  // Dropping the index must not change which rows a lookup finds.
  EXPECT_EQ(proofreadReportData(project).holeLines, expected);
}

TEST_F(Proofreading, AFailedReadIsReportedNotPassed) {
  agreeingProject();
  // With the conclusion table gone the read fails; the run must end with an Error prompt and never
  // show the verdict.
  ASSERT_TRUE(project.db().execute("DROP TABLE 结论表"));
  EXPECT_FALSE(runProofreading(project, prompt));
  ASSERT_FALSE(prompt.calls.empty());
  EXPECT_EQ(prompt.calls.back().icon, Icon::Error);
  EXPECT_NE(prompt.calls.back().text.find("资料校对未能读取工程数据"), std::string::npos);
  EXPECT_FALSE(prompt.saw("所有柱状图已校对！"));
}

}  // namespace
}  // namespace corvane::test
