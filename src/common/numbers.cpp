/*
 * Formats and parses numbers through decimal text instead of binary values. A float goes through
 * its shortest round-trip text from to_chars. roundDecimalText rounds that text digit by digit,
 * and both fixed overloads, and through them twoDecimalValue, depend on it. parseNumber reads
 * typed text back.
 */
#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace corvane {

std::string shortestText(float value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

double storedValue(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  const std::string text = shortestText(value);
  // 12.35f gives the text "12.35", and strtod turns that into the double nearest 12.35.
  return std::strtod(text.c_str(), nullptr);
}

std::string roundDecimalText(std::string_view text, int decimals) {
  if (decimals < 0) decimals = 0;
  bool negative = false;
  std::size_t i = 0;
  // The accepted form is an optional sign, digits with at most one point, and an optional
  // exponent. A second point stops the loop and then fails the exponent test.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Digits without the point, and where the point stands among them.
  std::string digits;
  long pointAt = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '.' && pointAt < 0) {
      pointAt = static_cast<long>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) return {};
  if (pointAt < 0) pointAt = static_cast<long>(digits.size());
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return {};
    long exponent = 0;
    const char* first = text.data() + i + 1;
    if (first < text.data() + text.size() && *first == '+') ++first;
    auto res = std::from_chars(first, text.data() + text.size(), exponent);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return {};
    // The bound keeps the zero padding below about 400 digits.
    if (exponent > 400 || exponent < -400) return {};
    pointAt += exponent;
  }
  // Pad so that the point falls inside the digits and every kept decimal exists.
  if (pointAt <= 0) {
    // "1e-05" gives digits "1" with pointAt -4. Five zeros are inserted, giving "000001" with
    // pointAt 1, and to 2 decimals it rounds to "0.00".
    digits.insert(0, static_cast<std::size_t>(1 - pointAt), '0');
    pointAt = 1;
  }
  const long wanted = pointAt + decimals;
  if (static_cast<long>(digits.size()) < wanted + 1)
    digits.append(static_cast<std::size_t>(wanted + 1 - static_cast<long>(digits.size())), '0');
  // Only the first dropped digit decides, and the sign is applied afterwards, so halves round away
  // from zero. "5.335" to 2 decimals looks at digits[3] = '5' and gives "5.34".
  const bool roundUp = digits[static_cast<std::size_t>(wanted)] >= '5';
  digits.resize(static_cast<std::size_t>(wanted));
  if (roundUp) {
    long k = wanted - 1;
    for (; k >= 0; --k) {
      if (digits[static_cast<std::size_t>(k)] == '9') {
        digits[static_cast<std::size_t>(k)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(k)];
        break;
      }
    }
    // The carry ran past the first digit: "9.99" to 1 decimal becomes "00" and then "100" with
    // pointAt 2, giving "10.0".
    if (k < 0) {
      digits.insert(digits.begin(), '1');
      ++pointAt;
    }
  }
  std::string whole = digits.substr(0, static_cast<std::size_t>(pointAt));
  const std::size_t lead = whole.find_first_not_of('0');
  // Strips the leading zeros that padding added, and an all-zero whole part becomes "0".
  whole = lead == std::string::npos ? "0" : whole.substr(lead);
  std::string out = whole;
  if (decimals > 0) out += "." + digits.substr(static_cast<std::size_t>(pointAt));
  // "-0.00" reads as a fault on a printed log; a rounded zero has no sign.
  if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(0, "-");
  return out;
}

std::string fixed(double value, int decimals) {
  // A non-finite value is shown as zero. The double's own shortest text is rounded, so the value
  // is not first narrowed to float.
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return roundDecimalText(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), decimals);
}

std::string fixed(float value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  return roundDecimalText(shortestText(value), decimals);
}

float twoDecimalValue(double value) {
  const float f = static_cast<float>(value);
  if (!std::isfinite(f)) return 0.0f;
  // A value beyond float range becomes infinity and returns 0. Otherwise the two-decimal text is
  // parsed back to a number.
  return static_cast<float>(parseNumber(fixed(f, 2)).value_or(0.0));
}

double decimalSum(float a, float b) {
  const double sum = storedValue(a) + storedValue(b);
  if (!std::isfinite(sum)) return sum;
  // The binary sum is within a few units of the 16th digit of the decimal one: cutting
  // it to 12 significant digits gives the decimal sum back.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", sum);
  return std::strtod(buf, nullptr);
}

// Only spaces and tabs are trimmed. from_chars does not accept a leading '+', so it is removed
// here first.
std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') {
    // One sign only: "+-5" is no number, not -5.
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed, so "5x" is rejected. The finite test rejects the "inf" and
  // "nan" that from_chars would accept.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace corvane
