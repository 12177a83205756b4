#pragma once
// Exact decimal numbers for the strength statistics: a strength is the decimal its stored
// single reads as (35.2, not 35.200000762939453), sums are exact, and a quotient is
// written digit by digit, so an average that lies exactly on a half rounds as a user who
// works it out on paper expects.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class ExactDecimal {
 public:
  ExactDecimal() = default;
  // The decimal of a text such as "12.35", "-3", "1e-05"; nullopt-like: ok() is false
  // when the text is no number.
  static ExactDecimal fromText(std::string_view text);
  // The float's shortest decimal text taken as exact.
  static ExactDecimal fromFloat(float value);

  bool ok() const { return ok_; }
  bool isZero() const { return digits_ == "0"; }
  bool negative() const { return negative_; }

  ExactDecimal operator+(const ExactDecimal& other) const;
  ExactDecimal operator-(const ExactDecimal& other) const;
  // <0, 0, >0
  int compare(const ExactDecimal& other) const;

  // Plain decimal text without exponent and without trailing zeros ("25.35", "-3", "0").
  std::string text() const;
  // The value in units of 10^-decimals, rounded half away from zero; saturates at the
  // range of the result.
  std::int64_t scaledRound(int decimals) const;

  // this / divisor (divisor > 0) cut after `fractionDigits` decimals; exact tells whether
  // nothing was cut.
  ExactDecimal divided(std::int64_t divisor, int fractionDigits, bool* exact = nullptr) const;
  // Number of decimals this value is written with (trailing zeros dropped).
  int scale() const;

 private:
  explicit ExactDecimal(bool ok) : ok_(ok) {}
  // magnitude = digits_ / 10^scale_; digits_ has no leading zeros ("0" for zero).
  void normalise();
  static ExactDecimal addMagnitudes(const ExactDecimal& a, const ExactDecimal& b, bool subtract);

  bool ok_ = true;
  bool negative_ = false;
  std::string digits_ = "0";
  int scale_ = 0;
};

}  // namespace corvane
