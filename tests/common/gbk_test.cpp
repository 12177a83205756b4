#include "common/gbk.h"

#include <gtest/gtest.h>

#include "common/numbers.h"

namespace corvane {

TEST(Gbk, ByteLengthCountsAsciiOnceAndChineseTwice) {
  struct Case { const char* text; int bytes; };
  const Case cases[] = {
      {"", 0}, {"ZK-1", 4}, {"中风化", 6}, {"１", 2}, {"，", 2}, {"C30混凝土", 9},
      {"😀", 2},  // GBK lacks it: kept, counted as two bytes
  };
  for (const Case& c : cases) EXPECT_EQ(gbk::byteLength(c.text), c.bytes) << c.text;
}

TEST(Gbk, OrderIsGbkByteOrder) {
  // 啊 (B0A1) sorts before 阿 (B0A2); both after ASCII; a character GBK lacks goes last.
  EXPECT_LT(gbk::compare("A", "啊"), 0);
  EXPECT_LT(gbk::compare("啊", "阿"), 0);
  EXPECT_LT(gbk::compare("阿", "😀"), 0);
  EXPECT_EQ(gbk::compare("中", "中"), 0);
  EXPECT_LT(gbk::compare("", "a"), 0);
  // Pinyin order of the GBK level-1 block, not the Unicode code point order.
  EXPECT_LT(gbk::compare("北", "中"), 0);
  EXPECT_GT(std::string("北"), std::string("中")) << "code point order differs here";
}

TEST(Gbk, ConversionRoundTripsAndKeepsWhatItCan) {
  const std::string text = "粉质黏土 ZK-1＃";
  EXPECT_EQ(gbk::fromGbk(gbk::toGbk(text)), text);
  EXPECT_EQ(gbk::toGbk("中").size(), 2u);
  EXPECT_EQ(gbk::fromGbk(std::string("\x81", 1)), "\xEF\xBF\xBD");
}

TEST(Gbk, SuffixMatchesWholeCharactersOnly) {
  EXPECT_TRUE(gbk::endsWith("中风化泥质粉砂岩", "粉砂岩"));
  EXPECT_TRUE(gbk::endsWith("砂岩", "砂岩"));
  EXPECT_FALSE(gbk::endsWith("岩", "砂岩"));
  EXPECT_EQ(gbk::characters("a中b").size(), 3u);
}

TEST(Numbers, FixedRoundsAndStoredValueIsShortestDecimal) {
  EXPECT_EQ(fixed(12.5, 2), "12.50");
  EXPECT_EQ(fixed(-0.001, 2), "0.00");
  EXPECT_EQ(fixed(1234567.0, 2), "1234567.00");
  EXPECT_EQ(storedValue(12.35f), 12.35);
  EXPECT_EQ(shortestText(0.1f), "0.1");
  EXPECT_TRUE(sameDepth(12.35f, 12.35f + 5e-8f));
  for (const char* notANumber : {"12a", "+-5", "+", "-+5", "++5", "", " "})
    EXPECT_FALSE(parseNumber(notANumber)) << notANumber;
  EXPECT_EQ(*parseNumber(" 7.25 "), 7.25);
  EXPECT_EQ(*parseNumber("+5"), 5);
  EXPECT_EQ(*parseNumber("-5"), -5);
}

}  // namespace corvane

namespace corvane {

TEST(Numbers, ShownNumbersRoundTheirDecimalTextHalfAwayFromZero) {
  struct Case { float value; int decimals; const char* shown; };
  const Case cases[] = {
      {5.335f, 2, "5.34"},   {-9.465f, 2, "-9.47"}, {15.705f, 2, "15.71"},
      {-3.455f, 2, "-3.46"}, {41.65f, 1, "41.7"},   {5.255f, 2, "5.26"},
      {5.635f, 2, "5.64"},   {9.995f, 2, "10.00"},  {-0.004f, 2, "0.00"},
      {0.005f, 2, "0.01"},   {1e-5f, 2, "0.00"},    {3.0f, 2, "3.00"},
      {12.5f, 0, "13"},      {1e20f, 1, "100000000000000000000.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.shown) << c.value;
  EXPECT_EQ(roundDecimalText("2.675", 2), "2.68");
  EXPECT_EQ(roundDecimalText("-0.5", 0), "-1");
  EXPECT_EQ(roundDecimalText("9.9e-1", 1), "1.0");
  EXPECT_EQ(roundDecimalText("abc", 2), "");
  EXPECT_EQ(roundDecimalText("1.2x", 2), "");
}

}  // namespace corvane
