#include "app/core/demo_project.h"

#include <gtest/gtest.h>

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
  ASSERT_TRUE(writeDemoProject(project, error)) << error;
  HoleOrder order;
  order.load(project);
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
  ASSERT_TRUE(writeDemoProject(project, error)) << error;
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

TEST_F(DemoProject, RefusesAProjectThatHoldsHoles) {
  hole("1");
  std::string error;
  EXPECT_FALSE(writeDemoProject(project, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(count("select count(*) from 桩号孔号表"), 1);
}

TEST(DemoProjectFile, RefusesToOverwrite) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  ProjectDatabase project(prompt);
  std::string error;
  ASSERT_TRUE(makeDemoProject(dir.path("d.gcs"), project, error)) << error;
  EXPECT_FALSE(project.isOpen());
  ProjectDatabase again(prompt);
  EXPECT_FALSE(makeDemoProject(dir.path("d.gcs"), again, error));
  ASSERT_EQ(again.openFile(dir.path("d.gcs"), true), OpenError::None);
  EXPECT_EQ(again.db().scalarInteger("select count(*) from 桩号孔号表"),
            static_cast<long long>(demoHoleNumbers().size()));
}

}  // namespace
}  // namespace corvane
