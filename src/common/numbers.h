#pragma once
// Number rules shared by every part of the program: depths, lengths, elevations and
// strengths are single precision; two depths are equal within 1e-7; display is rounded
// to a fixed number of decimals without digit grouping.
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr float kDepthEpsilon = 1e-7f;

inline bool sameDepth(float a, float b) {
  const float d = a - b;
  return d <= kDepthEpsilon && d >= -kDepthEpsilon;
}

// The double that a literal of the float's shortest decimal text would store:
// 12.35f is stored as 12.35, not as 12.350000381469727.
double storedValue(float value);
// Shortest decimal text that reads back as the same float ("12.35", "3", "0.1").
std::string shortestText(float value);
// Rounded, exactly `decimals` digits after the point, no grouping ("12.50", "-0.30").
// The value's shortest decimal text is rounded in decimal, half away from zero, so a
// number shows as a user who typed it expects (5.335 -> "5.34", 41.65 -> "41.7"), never
// through the binary value below it. A rounded zero has no sign.
std::string fixed(double value, int decimals);
std::string fixed(float value, int decimals);
// The value a two-decimal box shows, as a number: 12.345 is kept as 12.35. A value single
// precision cannot hold is 0, like any other text that is no number.
float twoDecimalValue(double value);
// a + b as the sum of their shortest decimal texts (15.705 + -10.37 is 5.335, not the
// single-precision result just below it), for values that are shown: thicknesses,
// elevations, proposed depths. Exact for the depths of a log (up to 12 significant digits).
double decimalSum(float a, float b);
// The same rounding of a decimal text ("-3.455", "1e-05"); empty when it is no number.
std::string roundDecimalText(std::string_view text, int decimals);
// The float of a decimal text as a user types it (blanks around allowed); nullopt when
// the text is not a number.
std::optional<double> parseNumber(std::string_view text);

}  // namespace corvane
