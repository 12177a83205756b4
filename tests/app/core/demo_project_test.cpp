#include "app/core/demo_project.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../../records/project_fixture.h"
#include "records/derived_values.h"
#include "records/hole_order.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"

namespace corvane {
namespace {

using DemoProject = test::ProjectFixture;

TEST_F(DemoProject, HolesInOrderWithConsistentDerivedValues) {
  std::string error;
  ASSERT_TRUE(writeDemoProject(session, error)) << error;
  HoleOrder& order = session.order();
  ASSERT_TRUE(order.load(project));
  EXPECT_EQ(order.numbers(), demoHoleNumbers());
  EXPECT_GE(order.size(), 10);
  EXPECT_EQ(order.at(1), "1#-1");

  int multiPage = 0, scale200 = 0, withSediment = 0, withTests = 0;
  for (const std::string& n : order.numbers()) {
    SCOPED_TRACE(n);
    const DerivedValues d = computeDerivedValues(project, n);
    EXPECT_GT(d.检测桩长, 10.0f);
    EXPECT_GT(d.终孔深度, d.检测桩长 + 1.0f) << "the hole goes into the bearing stratum";
    EXPECT_EQ(text("select 沉渣厚度 from 桩号孔号表 where 孔号=?", {n}), std::to_string(d.沉渣厚度));
    EXPECT_LE(d.沉渣厚度, 10);
    const int scale = std::stoi(text("select 比例 from 桩号孔号表 where 孔号=?", {n}));
    const int ys = std::stoi(text("select YS from 桩号孔号表 where 孔号=?", {n}));
    EXPECT_EQ(ys, pageCount(d.终孔深度, scale));
    multiPage += ys > 1;
    scale200 += scale == 200;
    withSediment += d.沉渣厚度 > 0;
    const SampleCounts c = countSamples(project, n);
    EXPECT_GE(c.砼样, 3);
    EXPECT_EQ(text("select 砼样数量 from 桩号孔号表 where 孔号=?", {n}), std::to_string(c.砼样));
    withTests += c.标贯 > 0;
    // Every sample carries the number of the layer its bottom lies in, and concrete cores
    // come from the pile, rock cores from below it.
    EXPECT_EQ(count("select count(*) from 取样标贯表 where 孔号=? and (层号 is null or 层号='')", {n}), 0);
    EXPECT_EQ(count("select count(*) from 取样标贯表 where 孔号=? and 类型='砼样' and 底深度>?",
                    {n, d.检测桩长}), 0);
    EXPECT_EQ(count("select count(*) from 取样标贯表 where 孔号=? and 类型='岩样' and 顶深度<?",
                    {n, d.检测桩长}), 0);
  }
  EXPECT_GE(multiPage, 3);
  EXPECT_EQ(scale200, 1);
  EXPECT_GE(withSediment, 3);
  EXPECT_GE(withTests, 1);
  EXPECT_EQ(count("select count(*) from 检测桩表"), 8);
  EXPECT_EQ(text("select 孔3 from 检测桩表 where 桩号='12#'"), "12-3");
  // One construction row and one conclusion per tested pile, and the overview counts them.
  EXPECT_EQ(count("select count(*) from 施工资料表"), 8);
  EXPECT_EQ(count("select count(*) from 结论表"), 8);
  EXPECT_EQ(count("select count(*) from 检测桩表 t where (select count(*) from 施工资料表 c "
                  "where c.资料_桩号=t.桩号)=1 and (select count(*) from 结论表 j where "
                  "j.结论_桩号=t.桩号)=1"),
            8);
  EXPECT_EQ(text("select 概况_检测桩数 from 工程概况表 where id=1"), "8");
  EXPECT_EQ(count("select count(*) from 工程概况表 where id=1 and 概况_检测方法='钻芯法' and "
                  "概况_勘察单位<>'' and 概况_层数<>''"),
            1);
  EXPECT_TRUE(project.isChanged());
}

TEST_F(DemoProject, ConclusionsGiveTheRepresentativeStrengthOfTheStatistics) {
  std::string error;
  ASSERT_TRUE(writeDemoProject(session, error)) << error;
  const auto piles = loadTestedPiles(project);
  ASSERT_TRUE(piles);
  ASSERT_EQ(piles->size(), 8u);
  int unmet = 0;
  for (const PileRow& pile : *piles) {
    SCOPED_TRACE(pile.桩号);
    const std::string representative =
        loadPileStatistics(project, pile, strengthSettings(project)).value().representative;
    ASSERT_FALSE(representative.empty());
    EXPECT_EQ(text("select 结论_砼强度代表值 from 结论表 where 结论_桩号=?", {pile.桩号}),
              representative);
    const std::string verdict =
        text("select 结论_综合评价 from 结论表 where 结论_桩号=?", {pile.桩号});
    unmet += verdict.find("抗压强度代表值不满足") != std::string::npos;
  }
  // The example shows both verdicts.
  EXPECT_GE(unmet, 1);
  EXPECT_LT(unmet, 8);
}

// A sample row is a test group (组) with its representative strength, taken where the
// method takes it, the holes of a pile at matching depths: the statistics then form
// depth groups of one sample from every hole, and the representative value is such a
// group's average.
TEST_F(DemoProject, SampleRowsAreTestGroupsAtTheMethodsPositions) {
  std::string error;
  ASSERT_TRUE(writeDemoProject(session, error)) << error;
  const auto piles = loadTestedPiles(project);
  ASSERT_TRUE(piles);
  for (const PileRow& pile : *piles) {
    SCOPED_TRACE(pile.桩号);
    const std::vector<std::string> holes = pile.leadingHoles();
    int rockHoles = 0;
    for (const std::string& h : holes) {
      SCOPED_TRACE(h);
      const double L = std::stod(text("select 施工桩长 from 桩号孔号表 where 孔号=?", {h}));
      const double D = std::stod(text("select 设计桩径 from 桩号孔号表 where 孔号=?", {h}));
      const double reach = std::min(D, 2.0);
      const DerivedValues d = computeDerivedValues(project, h);
      const int groups = L < 10 ? 2 : L <= 30 ? 3 : 4;
      EXPECT_EQ(count("select count(*) from 取样标贯表 where 孔号=? and 类型='砼样'", {h}), groups);
      // The upper group within one diameter (at most 2 m) of the top, the lower one within
      // as much of the toe, each group a few tenths of a metre of core.
      EXPECT_LE(std::stod(text("select min(顶深度) from 取样标贯表 where 孔号=? and 类型='砼样'", {h})), reach);
      EXPECT_GE(std::stod(text("select max(底深度) from 取样标贯表 where 孔号=? and 类型='砼样'", {h})),
                d.检测桩长 - reach);
      EXPECT_EQ(count("select count(*) from 取样标贯表 where 孔号=? and 类型<>'标贯' and "
                      "(底深度-顶深度<0.3 or 底深度-顶深度>0.5)", {h}), 0);
      // One rock group from the rock within a metre below the toe, or none in a clay stratum.
      const int rock = count("select count(*) from 取样标贯表 where 孔号=? and 类型='岩样'", {h});
      EXPECT_LE(rock, 1);
      // Numbered as groups, down the hole.
      std::string numbers;
      for (int k = 1; k <= groups + rock; ++k) numbers += (k > 1 ? "," : "") + std::to_string(k);
      EXPECT_EQ(text("select group_concat(样号, ',') from (select 样号 from 取样标贯表 where 孔号=? "
                     "and 类型<>'标贯' order by 顶深度)", {h}),
                numbers);
      rockHoles += rock;
      if (rock) {
        EXPECT_LE(std::stod(text("select 顶深度 from 取样标贯表 where 孔号=? and 类型='岩样'", {h})),
                  d.检测桩长 + 1.0);
      }
    }
    const PileStatistics stats =
        loadPileStatistics(project, pile, strengthSettings(project)).value();
    for (const DepthGroup& g : stats.groups) {
      SCOPED_TRACE(g.depthText());
      EXPECT_EQ(g.count, static_cast<int>(holes.size()));
      std::vector<int> from = g.holes;
      std::sort(from.begin(), from.end());
      EXPECT_EQ(std::unique(from.begin(), from.end()), from.end()) << "one sample from each hole";
    }
    // The representative value is the smallest concrete group average.
    const DepthGroup* lowest = nullptr;
    for (const DepthGroup& g : stats.groups)
      if (g.concreteCount > 0 &&
          (!lowest || std::stod(g.average) < std::stod(lowest->average)))
        lowest = &g;
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(stats.representative, lowest->average);
    EXPECT_EQ(lowest->count, static_cast<int>(holes.size()));
    if (rockHoles > 0) {
      EXPECT_EQ(rockHoles, static_cast<int>(holes.size()));
    }
  }
}

TEST_F(DemoProject, RefusesAProjectThatHoldsHoles) {
  hole("1");
  std::string error;
  EXPECT_FALSE(writeDemoProject(session, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(count("select count(*) from 桩号孔号表"), 1);
}

TEST(DemoProjectFile, RefusesToOverwrite) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  ProjectDatabase project(prompt);
  std::string error;
  ASSERT_TRUE(makeDemoProject(dir.path("d.gcs"), project.prompt(), error)) << error;
  EXPECT_FALSE(project.isOpen());
  ProjectDatabase again(prompt);
  EXPECT_FALSE(makeDemoProject(dir.path("d.gcs"), again.prompt(), error));
  ASSERT_EQ(again.openFile(dir.path("d.gcs"), Access::ReadOnly), OpenError::None);
  EXPECT_EQ(again.db().scalarInteger("select count(*) from 桩号孔号表"),
            static_cast<long long>(demoHoleNumbers().size()));
}

}  // namespace
}  // namespace corvane
