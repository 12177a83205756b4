#include "chart/pick_point.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

std::vector<LayerRecord> layersAt(std::initializer_list<float> depths) {
  std::vector<LayerRecord> out;
  std::int64_t id = 1;
  for (float d : depths) {
    LayerRecord l;
    l.id = id++;
    l.层底深度 = d;
    out.push_back(l);
  }
  return out;
}

TEST(Picking, LayerAtPointCountsEarlierPages) {
  const auto layers = layersAt({5, 10, 20, 25});  // at 1:100: y 500, 700, 1100, 1300
  PickPoint p{600, 1, 100};
  EXPECT_EQ(layerAtPoint(layers, p), 1u);
  p.clickY = 500;  // exactly on a bottom: that layer
  EXPECT_EQ(layerAtPoint(layers, p), 0u);
  p = {400, 2, 100};  // page 2: 1140 on the continuous log
  EXPECT_EQ(layerAtPoint(layers, p), 3u);
  p = {600, 2, 100};  // 1340: below the last layer
  EXPECT_EQ(layerAtPoint(layers, p), std::nullopt);
  p = {700, 1, 200};  // at 1:200 the 20 m bottom lies at 700
  EXPECT_EQ(layerAtPoint(layers, p), 2u);
}

TEST(Picking, NearestMarkAndTies) {
  std::vector<SampleRecord> records(3);
  records[0] = {.id = 7, .顶深度 = 1.0f, .底深度 = 1.4f};
  records[1] = {.id = 8, .顶深度 = 2.0f, .底深度 = 2.4f};
  records[2] = {.id = 9, .顶深度 = 30.0f, .底深度 = 30.4f};
  // Marks at 348 and 388; 368 is as near to both: the smaller top depth wins.
  EXPECT_EQ(recordAtPoint(records, {368, 1, 100}), 7);
  EXPECT_EQ(recordAtPoint(records, {369, 1, 100}), 8);
  // 30.2 m lies at 1508, on page 2 at 768.
  EXPECT_EQ(recordAtPoint(records, {760, 2, 100}), 9);
  EXPECT_EQ(recordAtPoint({}, {368, 1, 100}), 0);
}

}  // namespace
}  // namespace corvane
