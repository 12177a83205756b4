#include "records/log_rules.h"

#include <gtest/gtest.h>

#include "common/numbers.h"

namespace corvane {
namespace {

const std::vector<std::string> kNames{"砂岩", "泥岩", "粉砂岩", "混凝土", "ab"};

TEST(DescriptionRule, HeadPatternAndType) {
  struct Case {
    const char* description;
    const char* head;
    const char* pattern;
    const char* keyword;
    std::optional<std::string> item;  // nullopt: the type box keeps its text
  };
  const Case cases[] = {
      // A weathering grade before the rock name: the rock's pattern, the box unchanged.
      {"中风化粉砂岩：灰色，岩芯呈柱状", "中风化粉砂岩", "粉砂岩", "中风化", "中风化"},
      // No colon: the whole text is the head.
      {"灰色混凝土，胶结好", "灰色混凝土，胶结好", "", "桩身", "桩身"},
      {"黄色粘土：可塑", "黄色粘土", "", "", "无"},
      // The full-width colon wins over an earlier ASCII one.
      {"强风化泥岩:红褐色：碎块状", "强风化泥岩:红褐色", "", "强风化", "强风化"},
      {"强风化泥岩:红褐色", "强风化泥岩", "泥岩", "强风化", "强风化"},
      {"微风化灰岩：完整", "微风化灰岩", "", "微风化", "微风化"},
      {"桩顶浮浆：松散", "桩顶浮浆", "", "浮浆", "浮浆"},
      {"架空层浮浆", "架空层浮浆", "", "架空", "架空"},
      {"水泥土", "水泥土", "", "桩身", "桩身"},
      {"沉渣：含砂", "沉渣", "", "沉渣", "沉渣"},
      {"溶洞", "溶洞", "", "溶洞", std::nullopt},
      // A one-byte suffix never matches; a two-byte ASCII suffix does.
      {"xab", "xab", "ab", "", "无"},
      {"b", "b", "", "", "无"},
      {"", "", "", "", "无"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string head = descriptionHeadOf(c.description);
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(patternNameFor(head, kNames), c.pattern);
    const std::string keyword = layerTypeKeywordOf(head);
    EXPECT_EQ(keyword, c.keyword);
    EXPECT_EQ(layerTypeItemFor(keyword), c.item);
  }
}

TEST(DescriptionRule, LayerNameNeedsAColon) {
  EXPECT_EQ(layerNameOf("粉细砂：灰色，饱和"), "粉细砂");
  EXPECT_EQ(layerNameOf("溶洞:空洞"), "溶洞");
  EXPECT_EQ(layerNameOf("没有冒号的描述"), "");
}

TEST(DescriptionRule, LongestSuffixWins) {
  EXPECT_EQ(patternNameFor("中风化粉砂岩", {"砂岩", "粉砂岩"}), "粉砂岩");
  EXPECT_EQ(patternNameFor("粉砂岩", {"砂岩"}), "砂岩");
  EXPECT_EQ(patternNameFor("砂岩", {}), "");
}

TEST(DescriptionRule, LineBreaksStoredAsCrLf) {
  EXPECT_EQ(storedDescription("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(shownDescription("a\r\nb\r\n"), "a\nb\n");
  EXPECT_EQ(storedDescription(shownDescription("x\r\ny")), "x\r\ny");
}

TEST(LayerRules, DuplicateDepthIgnoresTheEditedLayer) {
  const std::vector<LayerRecord> layers{{.id = 1, .层底深度 = 5}, {.id = 2, .层底深度 = 10}};
  EXPECT_FALSE(hasDuplicateDepth(layers, 5.0f, 1));  // its own depth
  EXPECT_TRUE(hasDuplicateDepth(layers, 10.0f, 1));  // its neighbour's
  EXPECT_TRUE(hasDuplicateDepth(layers, 5.0f, -1));
  EXPECT_FALSE(hasDuplicateDepth({}, 5.0f, -1));
}

TEST(SampleRules, TypeProposalAroundTestedPileLength) {
  const float length = 12.0f;
  EXPECT_EQ(sampleTypeForTop(11.8f, length), "砼样");
  EXPECT_EQ(sampleTypeForTop(12.0f, length), "岩样");
  EXPECT_EQ(sampleTypeForBottom(12.0f, length), "砼样");  // not below
  EXPECT_EQ(sampleTypeForBottom(12.4f, length), "岩样");
  EXPECT_EQ(sampleTypeForTop(depthValue("12.00"), depthValue("12.00")), "岩样");
  // Without pile body layers every sample lies below the pile.
  EXPECT_EQ(sampleTypeForTop(0.5f, 0), "岩样");
  EXPECT_EQ(sampleTypeForBottom(0.9f, 0), "岩样");
}

TEST(PenetrationRules, RodLengthCorrection) {
  // Rod length in metres and its factor: 1 up to 3 m, interpolated between the table's
  // rows, 0.70 from 21 m on.
  const std::pair<float, float> factors[] = {{1.0f, 1.0f},    {3.0f, 1.0f},   {6.0f, 0.92f},
                                             {6.15f, 0.917f}, {10.5f, 0.835f}, {21.0f, 0.70f},
                                             {40.0f, 0.70f}};
  for (const auto& [length, factor] : factors)
    EXPECT_FLOAT_EQ(rodLengthFactor(length), factor) << length;
  EXPECT_EQ(fixed(correctedBlowCount(4.0f, 4.3f, 20), 1), "18.3");
  EXPECT_EQ(fixed(correctedBlowCount(0.5f, 0.8f, 10), 1), "10.0");
  EXPECT_FLOAT_EQ(correctedBlowCount(25.0f, 25.3f, 10), 7.0f);
  EXPECT_EQ(wholeBlowCount("17.8"), 17);
  EXPECT_EQ(wholeBlowCount(""), 0);
  EXPECT_EQ(wholeBlowCount("x"), 0);
}

TEST(SampleRules, IntervalAndValueChecks) {
  EXPECT_EQ(intervalError(1.0f, 1.4f), std::nullopt);
  EXPECT_EQ(intervalError(1.0f, 1.0f), std::nullopt);
  EXPECT_EQ(intervalError(1.4f, 1.0f), "底深度不能小于顶深度。");
  EXPECT_EQ(intervalError(-0.1f, 1.0f), "深度不能为负数。");
  EXPECT_EQ(negativeValueError(-1, "强度"), "强度不能为负数。");
  EXPECT_EQ(negativeValueError(0, "强度"), std::nullopt);
}

TEST(DepthRules, OnlyADepthFarBelowAKnownPileIsAskedAbout) {
  // Twice 20.5 m plus 20 m is 61 m.
  EXPECT_EQ(farBelowPileQuestion("层底深度", 500.0f, 20.5f), "层底深度500.00m远大于施工桩长20.50m，确定吗？");
  EXPECT_EQ(farBelowPileQuestion("取样底深度", 61.01f, 20.5f), "取样底深度61.01m远大于施工桩长20.50m，确定吗？");
  EXPECT_EQ(farBelowPileQuestion("层底深度", 61.0f, 20.5f), std::nullopt);
  EXPECT_EQ(farBelowPileQuestion("层底深度", 28.0f, 20.5f), std::nullopt);
  // No constructed length: nothing to compare with.
  EXPECT_EQ(farBelowPileQuestion("层底深度", 500.0f, 0.0f), std::nullopt);
}

}  // namespace
}  // namespace corvane
