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

}  // namespace corvane
