// Hole numbers, one a line: the natural order is a stable permutation that sorts, and the
// run comparison is a consistent order.
#include <algorithm>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "fuzz_support.h"
#include "records/hole_order.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> numbers = fuzz::fields(fuzz::asText(data, size));
  // Inputs are capped at 300 numbers, and the pairwise checks below at the first 64 positions, so
  // each run stays short.
  if (numbers.size() > 300) numbers.resize(300);

  for (const auto& n : numbers) {
    fuzz::require(compareNatural(n, n) == 0, "a hole number equals itself");
    isPlainNumeric(n);
  }
  // Each step compares neighbours a and b, and compares a with c only when both earlier
  // comparisons are at most zero, which is where transitivity has something to prove.
  for (std::size_t i = 0; i + 1 < numbers.size() && i < 64; ++i) {
    const std::string& a = numbers[i];
    const std::string& b = numbers[i + 1];
    fuzz::require(fuzz::sign(compareNatural(a, b)) == -fuzz::sign(compareNatural(b, a)),
                  "the run comparison is antisymmetric");
    if (i + 2 < numbers.size()) {
      const std::string& c = numbers[i + 2];
      if (compareNatural(a, b) <= 0 && compareNatural(b, c) <= 0)
        fuzz::require(compareNatural(a, c) <= 0, "the run comparison is transitive");
    }
  }

  // Sorting both copies and comparing them proves that naturalOrder returns a permutation: the
  // same strings, duplicates included.
  const std::vector<std::string> sorted = naturalOrder(numbers);
  std::vector<std::string> a = numbers, b = sorted;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  fuzz::require(a == b, "the natural order is a permutation of the hole numbers");
  fuzz::require(naturalOrder(sorted) == sorted, "sorting the natural order changes nothing");
  // Plain numbers first; among the others neighbours are in run order.
  bool seenOther = false;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const bool numeric = isPlainNumeric(sorted[i]);
    // seenOther turns true at the first non-numeric entry and stays true; for a sorted result of
    // "3", "A1", "5" this check fails at "5".
    fuzz::require(!(numeric && seenOther), "plain numbers come before other hole numbers");
    seenOther = seenOther || !numeric;
    if (i > 0 && numeric) {
      // The entry before a numeric one is numeric too, or the check above would already have
      // aborted, so both must parse.
      const auto before = parseNumber(sorted[i - 1]);
      const auto here = parseNumber(sorted[i]);
      fuzz::require(before && here && *before <= *here, "plain numbers are in order of value");
    }
    if (i > 0 && !numeric && !isPlainNumeric(sorted[i - 1]))
      fuzz::require(compareNatural(sorted[i - 1], sorted[i]) <= 0,
                    "other hole numbers are in run order");
  }
  return 0;
}
