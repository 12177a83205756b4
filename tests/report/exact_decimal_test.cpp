/*
 * Tests for ExactDecimal. They read text and floats into exact decimals, then check the plain text
 * written back and the scale. They also check sums, differences and comparisons, and quotients cut
 * to a digit limit with an exactness flag. Finally they check rounding to a scaled 64-bit integer,
 * half away from zero, which saturates when the value is too large.
 */
#include "report/exact_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace corvane {

TEST(ExactDecimal, TextsReadAsTheirDecimalAndWriteBackPlain) {
  // ok is false for text that is no number; plain and scale are only checked when ok is true.
  struct Case { const char* text; bool ok; const char* plain; int scale; };
  // Trailing fraction zeros and leading integer zeros are dropped and the scale counts only the
  // digits that remain: "25.350" has scale 2 and "007.50" has scale 1. Exponents are expanded, so
  // "1.5E2" becomes "150".
  const Case cases[] = {
      {"12.35", true, "12.35", 2}, {"-3", true, "-3", 0},     {"1e-05", true, "0.00001", 5},
      {"25.350", true, "25.35", 2}, {"-0", true, "0", 0},     {"007.50", true, "7.5", 1},
      {"1.5E2", true, "150", 0},    {"abc", false, "", 0},    {"", false, "", 0},
      {"1.2.3", false, "", 0},
  };
  for (const Case& c : cases) {
    const ExactDecimal d = ExactDecimal::fromText(c.text);
    EXPECT_EQ(d.ok(), c.ok) << c.text;
    // A failed read has no defined value, so its text and scale are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(d.text(), c.plain) << c.text;
    EXPECT_EQ(d.scale(), c.scale) << c.text;
  }
  // A float is the decimal its shortest text shows, not the binary value under it.
  EXPECT_EQ(ExactDecimal::fromFloat(35.2f).text(), "35.2");
  EXPECT_EQ(ExactDecimal::fromFloat(0.1f).text(), "0.1");
}

TEST(ExactDecimal, SumsDifferencesAndComparisonsAreExact) {
  struct Case { const char* a; const char* b; const char* sum; const char* difference; int order; };
  const Case cases[] = {
      {"0.1", "0.2", "0.3", "-0.1", -1},     {"35.2", "-35.2", "0", "70.4", 1},
      {"-1.05", "-2.95", "-4", "1.9", 1},    {"99.99", "0.01", "100", "99.98", 1},
      {"1e-05", "1", "1.00001", "-0.99999", -1}, {"7", "7.000", "14", "0", 0},
  };
  for (const Case& c : cases) {
    const ExactDecimal a = ExactDecimal::fromText(c.a), b = ExactDecimal::fromText(c.b);
    EXPECT_EQ((a + b).text(), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ((a - b).text(), c.difference) << c.a << " - " << c.b;
    // compare() is only required to give a sign, so it is folded to -1, 0 or 1. "7" and "7.000"
    // compare equal although their scales differ.
    EXPECT_EQ(a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0, c.order) << c.a << " <> " << c.b;
  }
}

TEST(ExactDecimal, QuotientsAreCutDigitByDigitAndRoundedHalfAwayFromZero) {
  struct Case { const char* sum; std::int64_t divisor; int digits; const char* quotient; bool exact; };
  // 101.1 / 3 ends after one decimal, well within 4 digits, so the text is "33.7" and the flag
  // says exact; 1 / 7 is cut at 6 digits and is inexact.
  const Case cases[] = {
      {"100", 3, 2, "33.33", false}, {"101.1", 3, 4, "33.7", true}, {"-10", 4, 1, "-2.5", true},
      {"1", 7, 6, "0.142857", false}, {"0", 5, 2, "0", true},
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of the expected value, so the check proves that divided()
    // wrote it.
    bool exact = !c.exact;
    EXPECT_EQ(ExactDecimal::fromText(c.sum).divided(c.divisor, c.digits, &exact).text(), c.quotient)
        << c.sum << " / " << c.divisor;
    EXPECT_EQ(exact, c.exact) << c.sum << " / " << c.divisor;
  }
  struct Round { const char* text; int decimals; std::int64_t scaled; };
  // scaledRound gives value × 10^decimals, rounded half away from zero: 33.35 at 1 decimal gives
  // 334, -2.5 at 0 decimals gives -3, and 1e30 saturates at the largest int64.
  const Round rounds[] = {
      {"33.35", 1, 334}, {"-33.35", 1, -334}, {"33.349", 1, 333}, {"0.05", 1, 1},
      {"2.5", 0, 3},     {"-2.5", 0, -3},     {"1e30", 0, std::numeric_limits<std::int64_t>::max()},
  };
  for (const Round& r : rounds)
    EXPECT_EQ(ExactDecimal::fromText(r.text).scaledRound(r.decimals), r.scaled) << r.text;
}

}  // namespace corvane
