/*
 * Exact signed decimals held as a digit string, a scale and a sign, the value being digits_ /
 * 10^scale_. fromText parses text into this form, and normalise brings each result of fromText,
 * the sums and divided to one form: no leading zeros, no trailing fractional zeros, and zero
 * unsigned with scale 0. compareDigits and isZero rely on that form. Addition and subtraction
 * align scales and work on the digit strings, compare takes the sign of a difference, and divided
 * does long division by an integer. Sums and quotients of a failed value are failed, and its text
 * is empty.
 */
#include "report/exact_decimal.h"

#include <charconv>
#include <limits>

#include "common/numbers.h"

namespace corvane {

ExactDecimal ExactDecimal::fromText(std::string_view t) {
  ExactDecimal d;
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) d.negative_ = t[i++] == '-';
  std::string digits;
  int after = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      if (point) ++after;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (i < t.size()) {
    // After the digits only an exponent may follow: "e" or "E", an optional sign and digits to the
    // end, so "1.2.3" or "12a" fail; an exponent beyond ±400 fails too, which bounds the zeros
    // appended below.
    if (t[i] != 'e' && t[i] != 'E') d.ok_ = false;
    const char* first = t.data() + i + 1;
    const char* end = t.data() + t.size();
    if (first < end && *first == '+') ++first;
    auto res = std::from_chars(first, end, exponent);
    if (res.ec != std::errc() || res.ptr != end || exponent > 400 || exponent < -400) d.ok_ = false;
  }
  // A sign or point alone, or "e5", has no digits and fails.
  if (digits.empty()) d.ok_ = false;
  if (!d.ok_) return ExactDecimal{false};
  // E.g. "12.5e2": digits "125", one decimal, exponent 2 give scale -1, so "1250" with scale 0;
  // "1e-05" gives scale 5, i.e. 0.00001.
  long scale = after - exponent;
  if (scale < 0) {
    digits.append(static_cast<std::size_t>(-scale), '0');
    scale = 0;
  }
  d.digits_ = std::move(digits);
  d.scale_ = static_cast<int>(scale);
  d.normalise();
  return d;
}

ExactDecimal ExactDecimal::fromFloat(float value) { return fromText(shortestText(value)); }

void ExactDecimal::normalise() {
  // E.g. digits "12350" with scale 3 become "1235" with scale 2 (12.35); "-0.00" ends as "0",
  // scale 0, not negative, so zero has one form.
  while (scale_ > 0 && digits_.size() > 1 && digits_.back() == '0') {
    digits_.pop_back();
    --scale_;
  }
  if (scale_ > 0 && digits_ == "0") scale_ = 0;
  const std::size_t lead = digits_.find_first_not_of('0');
  digits_ = lead == std::string::npos ? "0" : digits_.substr(lead);
  if (digits_ == "0") {
    negative_ = false;
    scale_ = 0;
  }
}

int ExactDecimal::scale() const { return scale_; }

namespace {

// The digits of a magnitude written with `scale` decimals (scale >= its own scale).
std::string widened(const std::string& digits, int own, int scale) {
  return digits + std::string(static_cast<std::size_t>(scale - own), '0');
}

int compareDigits(const std::string& a, const std::string& b) {
  // Neither has leading zeros except a lone "0".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string stripLeading(std::string s) {
  const std::size_t lead = s.find_first_not_of('0');
  return lead == std::string::npos ? "0" : s.substr(lead);
}

std::string addDigits(const std::string& a, const std::string& b) {
  std::string out;
  int carry = 0;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int s = carry;
    if (i < a.size()) s += a[a.size() - 1 - i] - '0';
    if (i < b.size()) s += b[b.size() - 1 - i] - '0';
    // Digits are made least significant first and put in front; the loop runs on while a carry
    // remains, e.g. "95" + "7" gives "102".
    out.insert(out.begin(), static_cast<char>('0' + s % 10));
    carry = s / 10;
  }
  return stripLeading(out);
}

// a - b with a >= b.
std::string subtractDigits(const std::string& a, const std::string& b) {
  std::string out = a;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int d = a[a.size() - 1 - i] - '0' - borrow;
    if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += 10;
    // E.g. "100" − "1": the borrow runs through both zeros, giving "099", stripped to "99".
    out[a.size() - 1 - i] = static_cast<char>('0' + d);
  }
  return stripLeading(out);
}

}  // namespace

ExactDecimal ExactDecimal::addMagnitudes(const ExactDecimal& a, const ExactDecimal& b,
                                         bool subtract) {
  ExactDecimal r;
  if (!a.ok_ || !b.ok_) return ExactDecimal{false};
  const int scale = std::max(a.scale_, b.scale_);
  const std::string x = stripLeading(widened(a.digits_, a.scale_, scale));
  const std::string y = stripLeading(widened(b.digits_, b.scale_, scale));
  const bool bNegative = subtract ? !b.negative_ : b.negative_;
  // E.g. 2.5 − 3.75: scale 2, x "250", y "375"; the signs differ and y is larger, so 375 − 250 =
  // 125 with y's sign, i.e. −1.25.
  if (a.negative_ == bNegative) {
    r.digits_ = addDigits(x, y);
    r.negative_ = a.negative_;
  } else if (compareDigits(x, y) >= 0) {
    r.digits_ = subtractDigits(x, y);
    r.negative_ = a.negative_;
  } else {
    r.digits_ = subtractDigits(y, x);
    r.negative_ = bNegative;
  }
  r.scale_ = scale;
  r.normalise();
  return r;
}

ExactDecimal ExactDecimal::operator+(const ExactDecimal& other) const {
  return addMagnitudes(*this, other, false);
}

ExactDecimal ExactDecimal::operator-(const ExactDecimal& other) const {
  return addMagnitudes(*this, other, true);
}

int ExactDecimal::compare(const ExactDecimal& other) const {
  const ExactDecimal d = *this - other;
  if (d.isZero()) return 0;
  return d.negative_ ? -1 : 1;
}

std::string ExactDecimal::text() const {
  if (!ok_) return {};
  std::string s = digits_;
  if (scale_ > 0) {
    // Zeros go in front until a digit stands before the point: "5" with scale 2 becomes "005",
    // then "0.05".
    if (static_cast<int>(s.size()) <= scale_)
      s.insert(0, static_cast<std::size_t>(scale_ + 1 - static_cast<int>(s.size())), '0');
    s.insert(s.size() - static_cast<std::size_t>(scale_), ".");
  }
  return negative_ ? "-" + s : s;
}

std::int64_t ExactDecimal::scaledRound(int decimals) const {
  // The rounded text's sign and point are dropped and its digits read as one integer; a failed
  // value gives an empty text and so 0.
  std::string t = roundDecimalText(text(), decimals);
  if (t.empty()) return 0;
  const bool neg = t[0] == '-';
  std::string digits;
  for (char c : t)
    if (c >= '0' && c <= '9') digits += c;
  digits = stripLeading(digits);
  const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
  if (compareDigits(digits, max) > 0)
    return neg ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  const std::int64_t v = std::stoll(digits);
  return neg ? -v : v;
}

ExactDecimal ExactDecimal::divided(std::int64_t divisor, int fractionDigits, bool* exact) const {
  if (!ok_ || divisor <= 0) {
    if (exact) *exact = false;
    return ExactDecimal{false};
  }
  const std::string dividend = digits_ + std::string(static_cast<std::size_t>(fractionDigits), '0');
  std::string quotient;
  // rest stays below the divisor, so rest·10 + 9 fits in 128 bits and each quotient digit is below
  // 10; e.g. 25.35 / 2 with 2 digits divides "253500" into "126750" with scale 4, i.e. 12.675,
  // exact.
  unsigned __int128 rest = 0;
  for (char c : dividend) {
    rest = rest * 10 + static_cast<unsigned>(c - '0');
    quotient += static_cast<char>('0' + static_cast<int>(rest / static_cast<unsigned __int128>(divisor)));
    rest %= static_cast<unsigned __int128>(divisor);
  }
  if (exact) *exact = rest == 0;
  ExactDecimal r;
  r.negative_ = negative_;
  r.digits_ = stripLeading(quotient);
  r.scale_ = scale_ + fractionDigits;
  r.normalise();
  return r;
}

}  // namespace corvane
