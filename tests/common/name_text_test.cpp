#include "common/name_text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(NameText, Utf8AndControlCharacters) {
  struct Case {
    std::string text;
    bool valid;
    bool control;
  };
  const Case cases[] = {
      {"ZK1", true, false},
      {"钻孔＃1", true, false},
      {"", true, false},
      {"\xF0\x9F\x98\x80", true, false},       // a character beyond the first plane
      {"ZK\r1", true, true},
      {"ZK\n", true, true},
      {"\tZK", true, true},
      {std::string("Z\0K", 3), true, true},
      {"ZK\x1F", true, true},
      {"ZK\x7F", true, true},
      {"ZK\xC2\x85", true, false},             // a C1 sign is a character like any other
      {"ZK\xB1", false, false},                // a stray continuation byte
      {"ZK\xE9\x92", false, false},            // a cut-off sequence
      {"\xC0\xAF", false, false},              // an overlong "/"
      {"\xED\xA0\x80", false, false},          // a surrogate
      {"\xF4\x90\x80\x80", false, false},      // beyond U+10FFFF
      {"\xD7\xEA\xBF\xD7", false, false},      // GBK bytes, not UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
    EXPECT_EQ(hasControlCharacter(c.text), c.control) << c.text;
  }
}

TEST(NameText, ShownNamesAreShortAndPrintable) {
  EXPECT_EQ(shownName("ZK1"), "ZK1");
  EXPECT_EQ(shownName(std::string(64, 'a')), std::string(64, 'a'));
  EXPECT_EQ(shownName(std::string(65, 'a')), std::string(64, 'a') + "…");
  // Characters, not bytes, are counted: 64 Chinese characters are 192 bytes.
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "孔";
  std::string first64;
  for (int i = 0; i < 64; ++i) first64 += "孔";
  EXPECT_EQ(shownName(chinese), first64 + "…");
  EXPECT_EQ(shownName("ZK\r\n1\x7F\xB1"), "ZK??1??");
  EXPECT_EQ(shownName(""), "");
}

}  // namespace
}  // namespace corvane
