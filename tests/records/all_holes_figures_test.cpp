// The hole list's figures read for every hole at once agree with the same figures read one
// hole at a time, on holes of every kind: no layers, sediment before or after the pile,
// several sediment layers, depths stored as text, samples of unknown types.
#include <gtest/gtest.h>

#include <random>

#include "project_fixture.h"
#include "records/derived_values.h"

namespace corvane {
namespace {

using AllHolesFigures = test::ProjectFixture;

TEST_F(AllHolesFigures, AgreeWithTheFiguresOfEachHole) {
  std::mt19937 rng(7);
  const char* grades[] = {"桩身", "沉渣", "中风化", ""};
  const char* types[] = {"砼样", "岩样", "标贯", "其他"};
  std::vector<std::string> holes;
  for (int h = 0; h < 60; ++h) {
    const std::string no = "ZK" + std::to_string(h);
    hole(no);
    holes.push_back(no);
    const int layers = static_cast<int>(rng() % 6);
    for (int l = 0; l < layers; ++l)
      layer(no, static_cast<float>(rng() % 4000) / 100.0f, grades[rng() % 4]);
    for (int s = static_cast<int>(rng() % 5); s > 0; --s) sample(no, types[rng() % 4], 1.0f);
  }
  // A depth another program stored as text, and a layer whose hole does not exist.
  ASSERT_TRUE(project.db().execute(
      "INSERT INTO 分层表 (层号, 层底深度, 风化程度, 孔号) VALUES ('1', '41.5', '桩身', 'ZK3')"));
  layer("无此孔", 5.0f, "沉渣");

  const auto derived = computeAllDerivedValues(project);
  const auto counts = countAllSamples(project);
  ASSERT_TRUE(derived && counts);
  for (const std::string& no : holes) {
    const DerivedValues one = computeDerivedValues(project, no);
    const auto it = derived->find(no);
    const DerivedValues all = it == derived->end() ? DerivedValues{} : it->second;
    EXPECT_EQ(all.检测桩长, one.检测桩长) << no;
    EXPECT_EQ(all.沉渣厚度, one.沉渣厚度) << no;
    EXPECT_EQ(all.终孔深度, one.终孔深度) << no;
    const SampleCounts c1 = countSamples(project, no);
    const auto ct = counts->find(no);
    const SampleCounts c2 = ct == counts->end() ? SampleCounts{} : ct->second;
    EXPECT_EQ(c2.砼样, c1.砼样) << no;
    EXPECT_EQ(c2.岩样, c1.岩样) << no;
    EXPECT_EQ(c2.标贯, c1.标贯) << no;
  }
  EXPECT_FLOAT_EQ(derived->at("ZK3").检测桩长, std::max(41.5f, computeDerivedValues(project, "ZK3").检测桩长));
}

}  // namespace
}  // namespace corvane
