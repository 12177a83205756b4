/*
 * Runs the record edit functions against a real project file that holds one hole, ZK1. It covers
 * saving, refusing and removing layers, samples and penetration tests, and the hole values each
 * save brings up to date. Questions and refusals go through the scripted prompt. A test queues its
 * answers before the call and checks the recorded calls afterwards. Most cases check the returned
 * bool and also that refused input left the tables as they were.
 */
#include "records/record_edits.h"

#include <gtest/gtest.h>

#include "records/log_rules.h"
#include "project_fixture.h"

namespace corvane {
namespace {

class RecordEdits : public test::ProjectFixture {
 protected:
  // The base SetUp runs first, so the file and session exist before the ZK1 row that every test
  // edits is inserted.
  void SetUp() override {
    ProjectFixture::SetUp();
    hole("ZK1");
  }
  std::string holeColumn(const std::string& column) {
    return text("select " + column + " from 桩号孔号表 where 孔号='ZK1'");
  }
  bool addLayer(const std::string& depth, const std::string& description = "粘土",
                const std::string& number = "1") {
    // An id of 0 adds a new layer instead of editing one. The fields are, in order, 层号, depth,
    // description, 采取率, 岩性花纹 and a last field passed here as 无.
    return saveLayer(project, prompt, "ZK1", 0,
                     {number, depth, description, "95.0", "砂岩", "无"});
  }
  std::vector<float> depths() {
    std::vector<float> out;
    // The depths come back in the order loadLayers returns the layers. The first test shows that
    // order is by depth.
    for (const auto& l : loadLayers(project, "ZK1")) out.push_back(l.层底深度);
    return out;
  }
};

TEST_F(RecordEdits, LayersInsertInDepthOrderAndStampTi) {
  ASSERT_TRUE(addLayer("5"));
  ASSERT_TRUE(addLayer("10"));
  ASSERT_TRUE(addLayer("8"));
  // The layers were saved as 5, 10, 8. They are listed by depth, not by insertion, so 8 sits
  // between the other two.
  EXPECT_EQ(depths(), (std::vector<float>{5, 8, 10}));
  // No layer here has 桩身 as its last field, so 检测桩长 stays 0.0. In RemoveLayerBringsItsHoleUpToDate
  // a 桩身 layer at 4 gives 4.0.
  EXPECT_EQ(holeColumn("检测桩长"), "0.0");
  const auto layer = loadLayers(project, "ZK1")[1];
  EXPECT_EQ(layer.ti.size(), 19u);  // yyyy-mm-dd hh:mm:ss
  EXPECT_EQ(layer.孔号, "ZK1");
  EXPECT_EQ(layer.岩性花纹, "砂岩");
  EXPECT_TRUE(project.isChanged());
  // The stored depth is the typed decimal, not its float expansion.
  EXPECT_EQ(project.db().scalarText("select 层底深度 from 分层表 where id=?", {static_cast<long long>(layer.id)}), "8.0");
  // Each save touches the hole and brings its derived values up to date.
  EXPECT_NE(holeColumn("ti"), "2020-01-01 00:00:00");
  // 终孔深度 follows the deepest layer, which is 10 here.
  EXPECT_EQ(holeColumn("终孔深度"), "10.0");
  // At scale 100 the page count YS stays 1 with 10 m of layers. It becomes 2 once a layer reaches
  // 18.51.
  EXPECT_EQ(holeColumn("YS"), "1");
  ASSERT_TRUE(addLayer("18.51"));
  EXPECT_EQ(holeColumn("YS"), "2");
}

TEST_F(RecordEdits, ADepthFarBelowThePileIsKeptOnlyWhenConfirmed) {
  // 施工桩长 is set to 20.5 so that saved depths are compared against it.
  ASSERT_TRUE(project.db().execute("UPDATE 桩号孔号表 SET 施工桩长=20.5 WHERE 孔号='ZK1'"));
  // 25 is past 20.5 yet raises no question, so only a depth far beyond the pile is asked about.
  ASSERT_TRUE(addLayer("25"));
  EXPECT_TRUE(prompt.calls.empty());
  prompt.answers = {Answer::No};
  // A No answer makes the save return false and keep nothing.
  EXPECT_FALSE(addLayer("500"));
  ASSERT_EQ(prompt.calls.size(), 1u);
  EXPECT_EQ(prompt.calls.back().text, "层底深度500.00m远大于施工桩长20.50m，确定吗？");
  EXPECT_EQ(depths(), std::vector<float>{25});
  prompt.answers = {Answer::Yes};
  EXPECT_TRUE(addLayer("500"));
  EXPECT_EQ(prompt.calls.size(), 2u);
  EXPECT_EQ(depths(), (std::vector<float>{25, 500}));
  // Samples and tests are asked about by their bottom.
  prompt.answers = {Answer::No, Answer::No};
  // Sample fields, in order: 样号, top, bottom, strength, type.
  EXPECT_FALSE(saveSample(project, prompt, "ZK1", 0, {"S", "70", "70.3", "30", "岩样"}));
  EXPECT_EQ(prompt.calls.back().text, "取样底深度70.30m远大于施工桩长20.50m，确定吗？");
  // Penetration test fields, in order: top, bottom, 实测击数, 校正击数.
  EXPECT_FALSE(saveTest(project, prompt, "ZK1", 0, {"70", "70.3", "20", ""}));
  EXPECT_EQ(prompt.calls.back().text, "标贯底深度70.30m远大于施工桩长20.50m，确定吗？");
  EXPECT_TRUE(loadSamples(project, "ZK1").empty());
}

TEST_F(RecordEdits, LayerDepthRefusals) {
  ASSERT_TRUE(addLayer("5"));
  ASSERT_TRUE(addLayer("10"));
  const auto layers = loadLayers(project, "ZK1");
  // Keeping its own depth is fine; taking the neighbour's is refused.
  EXPECT_TRUE(saveLayer(project, prompt, "ZK1", layers[0].id, {"1", "5.00", "x", "", "", "无"}));
  EXPECT_FALSE(saveLayer(project, prompt, "ZK1", layers[0].id, {"1", "10.00", "x", "", "", "无"}));
  EXPECT_EQ(prompt.calls.back().text, "您输入的层(深度)已存在，请校对！");
  // A duplicate depth is refused with the Error icon. The entry refusals below use Warning.
  EXPECT_EQ(prompt.calls.back().icon, Icon::Error);
  struct Refusal {
    const char* depth;
    const char* message;
  };
  const Refusal refusals[] = {
      {"", "请输入层底深度!"},
      {"0", "请输入层底深度!"},
      {"0.00", "请输入层底深度!"},
      // Letters are no depth of 0: they are refused by the box's name.
      {"abc", "“层底深度”必须是数字，“abc”不是数字，请重新输入。"},
      {"-3", "深度不能为负数。"},
  };
  for (const Refusal& r : refusals) {
    // Each refusal returns false and adds no row. The last check confirms only 5 and 10 remain.
    EXPECT_FALSE(addLayer(r.depth)) << r.depth;
    EXPECT_EQ(prompt.calls.back().text, r.message);
    EXPECT_EQ(prompt.calls.back().icon, Icon::Warning);
  }
  EXPECT_EQ(depths(), (std::vector<float>{5, 10}));
}

TEST_F(RecordEdits, RemoveLayerBringsItsHoleUpToDate) {
  hole("ZK2");
  // ZK2's first layer ends at 4 and is marked 桩身. The second ends at 6 and is marked 无.
  ASSERT_TRUE(saveLayer(project, prompt, "ZK2", 0, {"1", "4", "", "", "", "桩身"}));
  ASSERT_TRUE(saveLayer(project, prompt, "ZK2", 0, {"2", "6", "", "", "", "无"}));
  ASSERT_TRUE(saveSample(project, prompt, "ZK2", 0, {"S", "4.5", "5", "", "岩样"}));
  // The sample's bottom of 5 lies between the layer bottoms 4 and 6, so the save assigns it layer
  // 2.
  EXPECT_EQ(loadSamples(project, "ZK2").at(0).层号, "2");
  const auto layers = loadLayers(project, "ZK2");
  EXPECT_TRUE(removeLayer(project, layers[1].id));
  EXPECT_EQ(loadLayers(project, "ZK2").size(), 1u);
  // Removing the 6 m layer drops both 终孔深度 and 检测桩长 to the remaining 4 m layer.
  EXPECT_EQ(text("select 终孔深度 from 桩号孔号表 where 孔号='ZK2'"), "4.0");
  EXPECT_EQ(text("select 检测桩长 from 桩号孔号表 where 孔号='ZK2'"), "4.0");
  // The second removal of the same id returns false because the row no longer exists.
  EXPECT_FALSE(removeLayer(project, layers[1].id));  // gone already
  EXPECT_TRUE(removeLayer(project, layers[0].id));
  // A hole without layers: depth and tested length 0, one empty page.
  EXPECT_EQ(text("select 终孔深度 from 桩号孔号表 where 孔号='ZK2'"), "0.0");
  // With no layers left, YS is still 1.
  EXPECT_EQ(text("select YS from 桩号孔号表 where 孔号='ZK2'"), "1");
}

TEST_F(RecordEdits, TextsKeptAsTyped) {
  // Quotes, backslashes, SQL text and a bare newline, none of which may change the statement or
  // get lost on the way to the table.
  const std::string tricky = "O'Neil \"灰色\" C:\\path\\x; DROP TABLE 分层表;--\n第二行";
  ASSERT_TRUE(saveLayer(project, prompt, "ZK1", 0, {"2'", "3", tricky, "9'5", "砂'岩", "无"}));
  const auto layer = loadLayers(project, "ZK1").at(0);
  // The stored description has \r\n in place of the typed \n. shownDescription turns it back into
  // the typed text.
  EXPECT_EQ(layer.描述, "O'Neil \"灰色\" C:\\path\\x; DROP TABLE 分层表;--\r\n第二行");
  EXPECT_EQ(shownDescription(layer.描述), tricky);
  EXPECT_EQ(layer.层号, "2'");
  EXPECT_EQ(layer.采取率, "9'5");
  EXPECT_EQ(layer.岩性花纹, "砂'岩");
  ASSERT_TRUE(saveSample(project, prompt, "ZK1", 0, {"A'1\\", "1", "1.4", "", "砼样"}));
  EXPECT_EQ(loadSamples(project, "ZK1").at(0).样号, "A'1\\");
}

TEST_F(RecordEdits, AssignSampleLayersByBottomDepth) {
  addLayer("5", "a", "①");
  addLayer("10", "b", "②");
  // Bottom on a layer bottom: that layer. At 0.00 and below the last layer: unchanged.
  project.write("INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 层号) VALUES "
                "('ZK1','砼样',4.6,5.0,'old'), ('ZK1','砼样',5.0,5.4,'old'), "
                "('ZK1','标贯',0,0,'keep'), ('ZK1','岩样',11,11.4,'deep'), ('ZK2','砼样',1,1.4,'other')");
  assignSampleLayers(project, "ZK1");
  auto rs = project.query("select 层号 from 取样标贯表 order by id");
  std::vector<std::string> numbers;
  while (rs.next()) numbers.push_back(rs.text(0));
  EXPECT_EQ(numbers, (std::vector<std::string>{"①", "②", "keep", "deep", "other"}));
}

TEST_F(RecordEdits, SampleSaveChecksAndFollowUps) {
  addLayer("5", "a", "①");
  // Incomplete: a plain box with OK only.
  EXPECT_FALSE(saveSample(project, prompt, "ZK1", 0, {"", "1", "1.4", "", "砼样"}));
  EXPECT_EQ(prompt.calls.back().text, "请先完整输入取样数据！");
  EXPECT_EQ(prompt.calls.back().icon, Icon::None);
  EXPECT_EQ(prompt.calls.back().buttons, Buttons::Ok);
  const std::pair<SampleInput, const char*> refusals[] = {
      {{"1", "2", "1.6", "", "砼样"}, "底深度不能小于顶深度。"},
      {{"1", "-1", "1.6", "", "砼样"}, "深度不能为负数。"},
      {{"1", "1", "1.6", "-3", "砼样"}, "强度不能为负数。"},
  };
  for (const auto& [input, message] : refusals) {
    EXPECT_FALSE(saveSample(project, prompt, "ZK1", 0, input)) << message;
    EXPECT_EQ(prompt.calls.back().text, message);
  }
  EXPECT_TRUE(loadSamples(project, "ZK1").empty());

  // A valid save also stores the hole's 砼样 count.
  ASSERT_TRUE(saveSample(project, prompt, "ZK1", 0, {"1-1", "1.2", "1.6", "", "砼样"}));
  EXPECT_EQ(holeColumn("砼样数量"), "1");
  EXPECT_EQ(holeColumn("岩样数量"), "0");
  // The bottom of 1.6 is above layer ①'s bottom of 5, so the sample takes ①. The empty strength is
  // stored as 0.
  auto sample = loadSamples(project, "ZK1").at(0);
  EXPECT_EQ(sample.层号, "①");
  EXPECT_FLOAT_EQ(sample.抗压强度, 0);
  EXPECT_EQ(sample.ti.size(), 19u);
  // Changing the type from 砼样 to 岩样 moves the count from one column to the other.
  ASSERT_TRUE(saveSample(project, prompt, "ZK1", sample.id, {"1-2", "1.2", "1.6", "35.5", "岩样"}));
  sample = loadSamples(project, "ZK1").at(0);
  EXPECT_EQ(sample.样号, "1-2");
  EXPECT_EQ(sample.类型, "岩样");
  EXPECT_FLOAT_EQ(sample.抗压强度, 35.5f);
  EXPECT_EQ(holeColumn("砼样数量"), "0");
  EXPECT_EQ(holeColumn("岩样数量"), "1");
}

TEST_F(RecordEdits, DeleteSampleAsksFirst) {
  ASSERT_TRUE(saveSample(project, prompt, "ZK1", 0, {"S1", "1", "1.4", "30", "砼样"}));
  const auto id = loadSamples(project, "ZK1").at(0).id;
  // An id of 0 names no sample, so the call returns false.
  EXPECT_FALSE(deleteSample(project, prompt, 0));
  prompt.answers = {Answer::No};
  EXPECT_FALSE(deleteSample(project, prompt, id));
  // The question names the hole and the sample's 样号.
  EXPECT_EQ(prompt.calls.back().text, "是否删除钻孔ZK1的取样：S1？");
  EXPECT_EQ(prompt.calls.back().icon, Icon::Warning);
  EXPECT_EQ(loadSamples(project, "ZK1").size(), 1u);
  EXPECT_EQ(holeColumn("砼样数量"), "1");
  prompt.answers = {Answer::Yes};
  EXPECT_TRUE(deleteSample(project, prompt, id));
  EXPECT_TRUE(loadSamples(project, "ZK1").empty());
  // Deleting the only 砼样 counts it down to 0.
  EXPECT_EQ(holeColumn("砼样数量"), "0");
}

TEST_F(RecordEdits, PenetrationTests) {
  const std::pair<TestInput, const char*> refusals[] = {
      {{"4", "", "20", ""}, "请先完整输入标贯数据！"},
      {{"4", "4.3", "-2", ""}, "击数不能为负数。"},
      {{"4.3", "4", "2", ""}, "底深度不能小于顶深度。"},
  };
  for (const auto& [input, message] : refusals) {
    EXPECT_FALSE(saveTest(project, prompt, "ZK1", 0, input)) << message;
    EXPECT_EQ(prompt.calls.back().text, message);
  }
  EXPECT_TRUE(loadTests(project, "ZK1").empty());
  ASSERT_TRUE(saveTest(project, prompt, "ZK1", 0, {"4", "4.3", "17.8", "16.3"}));
  EXPECT_EQ(holeColumn("标贯数量"), "1");
  auto test = loadTests(project, "ZK1").at(0);
  EXPECT_EQ(test.类型, "标贯");
  // The typed 17.8 is stored in 实测击数 as 17. The 校正击数 keeps 16.3.
  EXPECT_EQ(project.db().scalarText("select 实测击数 from 取样标贯表"), "17");
  EXPECT_FLOAT_EQ(test.校正击数, 16.3f);
  // Penetration tests sit in 取样标贯表 with the samples, but loadSamples leaves them out.
  EXPECT_TRUE(loadSamples(project, "ZK1").empty());  // tests are not samples

  prompt.answers = {Answer::Yes};
  EXPECT_TRUE(deletePenetrationTest(project, prompt, test.id));
  // The question names the test by its depth range, with two decimals on each end.
  EXPECT_EQ(prompt.calls.back().text, "是否删除钻孔ZK1的标贯：4.00～4.30？");
  EXPECT_TRUE(loadTests(project, "ZK1").empty());
  EXPECT_EQ(holeColumn("标贯数量"), "0");
}

}  // namespace
}  // namespace corvane
