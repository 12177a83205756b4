/*
 * Checks the number rules for user-typed values: which texts parse, how values are rounded for
 * display, and how floats map to the decimals a user sees. Rounding works on the decimal text of a
 * value, so 5.335f, stored slightly below 5.335, still shows 5.34.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {

TEST(Numbers, ParseTakesWhatAUserTypesAndNothingElse) {
  struct Case { const char* text; std::optional<double> value; };
  // Blanks around the number, one optional sign, a dot on either side of the digits and an
  // exponent are accepted. Commas, hexadecimal, full-width digits and inner blanks are not.
  const Case cases[] = {
      {" 7.25 ", 7.25}, {"+5", 5},      {"-5", -5},     {"0", 0},       {"1e-05", 1e-05},
      {".5", 0.5},      {"5.", 5},      {"12a", {}},    {"+-5", {}},    {"+", {}},
      {"-+5", {}},      {"++5", {}},    {"", {}},       {" ", {}},      {"1,5", {}},
      {"５", {}},       {"0x10", {}},   {"1 2", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, ShownNumbersRoundTheirDecimalTextHalfAwayFromZero) {
  struct Case { float value; int decimals; const char* shown; };
  // 9.995 carries into 10.00, and a value that rounds to zero shows no minus sign.
  const Case cases[] = {
      {5.335f, 2, "5.34"},   {-9.465f, 2, "-9.47"}, {15.705f, 2, "15.71"},
      {-3.455f, 2, "-3.46"}, {41.65f, 1, "41.7"},   {5.255f, 2, "5.26"},
      {5.635f, 2, "5.64"},   {9.995f, 2, "10.00"},  {-0.004f, 2, "0.00"},
      {0.005f, 2, "0.01"},   {1e-5f, 2, "0.00"},    {3.0f, 2, "3.00"},
      {12.5f, 0, "13"},      {1e20f, 1, "100000000000000000000.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.shown) << c.value;
  EXPECT_EQ(fixed(12.5, 2), "12.50");
  EXPECT_EQ(fixed(-0.001, 2), "0.00");
  EXPECT_EQ(fixed(1234567.0, 2), "1234567.00");

  struct TextCase { const char* text; int decimals; const char* shown; };
  const TextCase texts[] = {
      {"2.675", 2, "2.68"}, {"-0.5", 0, "-1"}, {"9.9e-1", 1, "1.0"},
      {"abc", 2, ""},       {"1.2x", 2, ""},   {"-0.004", 2, "0.00"},
  };
  // Text that does not parse entirely as a number gives an empty string.
  for (const TextCase& c : texts) EXPECT_EQ(roundDecimalText(c.text, c.decimals), c.shown) << c.text;
}

TEST(Numbers, StoredAndShortestFormsAreTheDecimalTheUserSees) {
  struct Case { float value; double stored; const char* shortest; };
  const Case cases[] = {
      {12.35f, 12.35, "12.35"}, {0.1f, 0.1, "0.1"}, {3.0f, 3.0, "3"},
      {-0.45f, -0.45, "-0.45"}, {1e-5f, 1e-5, "1e-05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(storedValue(c.value), c.stored) << c.shortest;
    EXPECT_EQ(shortestText(c.value), c.shortest);
  }
  // A difference of 5e-8 counts as the same depth; one of 0.01 does not.
  EXPECT_TRUE(sameDepth(12.35f, 12.35f + 5e-8f));
  EXPECT_FALSE(sameDepth(12.35f, 12.36f));
}

TEST(Numbers, SumsAndTwoDecimalValuesFollowTheShownDecimals) {
  // The shown decimals are added: 15.705 - 10.37 gives exactly the double 5.335 rather than the
  // float sum's error.
  EXPECT_EQ(decimalSum(15.705f, -10.37f), 5.335);
  EXPECT_EQ(fixed(decimalSum(15.705f, -10.37f), 2), "5.34");
  EXPECT_EQ(decimalSum(8.5f, -0.03f), 8.47);
  EXPECT_EQ(twoDecimalValue(12.345), 12.35f);
  // Values are rounded to two decimals as floats. Anything a float cannot hold, and NaN, gives 0.
  EXPECT_EQ(twoDecimalValue(-0.004), 0.0f);
  EXPECT_EQ(twoDecimalValue(1e300), 0.0f);  // no single holds it
  EXPECT_EQ(twoDecimalValue(std::numeric_limits<double>::quiet_NaN()), 0.0f);
}

}  // namespace corvane
