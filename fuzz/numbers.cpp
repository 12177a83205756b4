// Numbers, dates and scales as typed into boxes or read from a file, one field a line:
// every reader either refuses or gives a value that reads back the same.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>

#include "chart/scale_box.h"
#include "common/numbers.h"
#include "fuzz_support.h"
#include "records/header_fields.h"
#include "report/exact_decimal.h"

using namespace corvane;

namespace {

void checkText(const std::string& text) {
  if (const auto v = parseNumber(text)) {
    // A value beyond single precision is the reader's to refuse, not shown here.
    if (std::isfinite(*v) && std::fabs(*v) <= FLT_MAX) {
      for (int decimals : {0, 1, 2}) fixed(*v, decimals);
      fixed(static_cast<float>(*v), 2);
      const std::string shortest = shortestText(static_cast<float>(*v));
      const auto again = parseNumber(shortest);
      fuzz::require(again && static_cast<float>(*again) == static_cast<float>(*v),
                    "the shortest text of a number reads back as the same float");
    }
  }
  for (int decimals : {0, 1, 2}) {
    const std::string rounded = roundDecimalText(text, decimals);
    if (!rounded.empty())
      fuzz::require(roundDecimalText(rounded, decimals) == rounded,
                    "a rounded text rounds to itself");
  }
  leadingNumber(text);

  if (const auto date = normaliseDate(text)) {
    static const std::regex form("[0-9]{1,4}年[0-9]{2}月[0-9]{2}日");
    fuzz::require(std::regex_match(*date, form), "a date is written as 2008年03月05日 (year as typed)");
    fuzz::require(normaliseDate(*date) == date, "a written date reads back as itself");
  }

  const ScaleBoxInput scale = readScaleBox(text);
  fuzz::require(scale.scale >= 0, "a scale is never negative");
  if (scale.ok())
    fuzz::require(readScaleBox(scale.text).scale == scale.scale, "a mended scale text reads the same");

  const ExactDecimal d = ExactDecimal::fromText(text);
  if (d.ok()) {
    const std::string plain = d.text();
    const ExactDecimal back = ExactDecimal::fromText(plain);
    fuzz::require(back.ok() && back.text() == plain && back.compare(d) == 0,
                  "an exact decimal's text reads back as the same value");
    fuzz::require((d - d).isZero(), "a decimal less itself is zero");
    d.scaledRound(2);
    d.divided(3, 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  for (const std::string& field : fuzz::fields(fuzz::asText(data, size))) checkText(field);
  // The same bytes as a stored binary number.
  if (size >= sizeof(double)) {
    double v;
    std::memcpy(&v, data, sizeof v);
    if (std::isfinite(v)) {
      fixed(v, 2);
      fixed(static_cast<float>(v), 1);
      storedValue(static_cast<float>(v));
    }
  }
  return 0;
}
