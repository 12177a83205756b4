/*
 * Checks that naturalOrder matches a slow reference built from repeated neighbour exchanges, over
 * random hole numbers from three seeds, and adds fixed examples. The reference sorts plain numbers
 * by value ahead of all texts. Texts are split into runs of digit and non-digit GBK bytes and
 * compared run by run. isPlainNumeric is tested on its own, and a project test checks that
 * HoleOrder writes positions to SX only when they move.
 */
#include "records/hole_order.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <regex>

#include "common/gbk.h"
#include "project_fixture.h"

namespace corvane {
namespace {

// The order written out the slow way: numbers and texts split, then passes of neighbour
// exchanges until a pass exchanges nothing, runs cut over the GBK bytes.
std::vector<std::string> orderByPasses(const std::vector<std::string>& input) {
  // Optional minus, no leading zeros and a fraction without a trailing zero. So "012" and "1.50"
  // are treated as texts, not numbers.
  static const std::regex plain(R"(-?(0|[1-9][0-9]*)(\.[0-9]*[1-9])?)");
  std::vector<std::pair<double, std::string>> numbers;
  std::vector<std::string> texts;
  for (const auto& s : input) {
    if (std::regex_match(s, plain)) numbers.emplace_back(std::strtod(s.c_str(), nullptr), s);
    else texts.push_back(s);
  }
  // Only a strictly greater neighbour is swapped, so equal values keep their input order; the
  // texts below follow the same rule.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
      if (numbers[i].first > numbers[i + 1].first) {
        std::swap(numbers[i], numbers[i + 1]);
        swapped = true;
      }
  }
  // Runs over GBK bytes, padded with empty runs to the longest.
  std::vector<std::vector<std::string>> runs;
  std::size_t m = 0;
  for (const auto& s : texts) {
    // Runs are cut over GBK bytes, so Chinese compares in GBK byte order. "ZK-10A" splits into
    // "ZK-", "10" and "A".
    const std::string bytes = gbk::toGbk(s);
    std::vector<std::string> r;
    for (std::size_t i = 0; i < bytes.size();) {
      const bool d = bytes[i] >= '0' && bytes[i] <= '9';
      std::size_t j = i;
      while (j < bytes.size() && (bytes[j] >= '0' && bytes[j] <= '9') == d) ++j;
      r.push_back(bytes.substr(i, j - i));
      i = j;
    }
    m = std::max(m, r.size());
    runs.push_back(r);
  }
  // Missing runs become empty strings. These compare as text and come before any non-empty run,
  // which puts "A" before "A1".
  for (auto& r : runs) r.resize(m);
  auto isNumber = [](const std::string& run) {
    // "0" is a number but "00" is not, because its value is 0 and it isn't exactly "0". "007"
    // gives 7 and counts as a number. An empty run gives 0 and counts as text.
    return std::atof(run.c_str()) > 1e-7 || run == "0";
  };
  auto greater = [&](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t k = 0; k < m; ++k) {
      int c;
      if (isNumber(a[k]) && isNumber(b[k])) {
        const double x = std::atof(a[k].c_str()), y = std::atof(b[k].c_str());
        c = x - y > 1e-7 ? 1 : (y - x > 1e-7 ? -1 : 0);
      } else {
        // If either run is text, both are compared byte by byte; "0" against "00" compares as
        // strings, so "A0" comes first.
        c = a[k].compare(b[k]);
      }
      if (c != 0) return c > 0;
    }
    // Equal at every run means no swap, keeping ZK01 and ZK1 in their input order.
    return false;
  };
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
      if (greater(runs[i], runs[i + 1])) {
        std::swap(runs[i], runs[i + 1]);
        std::swap(texts[i], texts[i + 1]);
        swapped = true;
      }
  }
  std::vector<std::string> out;
  for (auto& n : numbers) out.push_back(n.second);
  for (auto& t : texts) out.push_back(t);
  return out;
}

std::string randomHoleNumber(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {
      "0", "00", "1", "2", "9", "10", "01", "007", "12", "99", "100", "A", "B", "K", "Z",
      "ZK", "zk", "x", "-", ".", "#", " ", "孔", "中", "北", "阿", "啊", "Ⅰ", "(", "_"};
  std::uniform_int_distribution<int> len(1, 5), pick(0, static_cast<int>(pieces.size()) - 1),
      kind(0, 9), digit(0, 999);
  // Kinds 0 to 3 give number-like strings, and the other six of ten join one to five pieces. Kind
  // 2's trailing ".50" fails the plain pattern, so it sorts as text.
  switch (kind(rng)) {
    case 0: return std::to_string(digit(rng));                                   // 12
    case 1: return std::to_string(digit(rng) % 20) + "." + std::to_string(digit(rng) % 10);  // 1.5
    case 2: return std::to_string(digit(rng) % 20) + ".50";                      // text
    case 3: return "-" + std::to_string(digit(rng) % 30);                        // -3
    default: break;
  }
  std::string s;
  for (int i = len(rng); i > 0; --i) s += pieces[pick(rng)];
  return s;
}

TEST(HoleOrder, SortEqualsRepeatedNeighbourExchanges) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    std::vector<std::string> holes;
    for (int i = 0; i < 1500; ++i) holes.push_back(randomHoleNumber(rng));
    // Equality covers tie order too, since both sides keep equal keys where they were.
    ASSERT_EQ(naturalOrder(holes), orderByPasses(holes)) << "seed " << seed;
  }
}

TEST(HoleOrder, NaturalOrderExamples) {
  EXPECT_EQ(naturalOrder({"ZK-10A", "B1", "ZK-2", "A10", "10", "ZK-10", "A2", "ZK-1", "A1", "2"}),
            (std::vector<std::string>{"2", "10", "A1", "A2", "A10", "B1", "ZK-1", "ZK-2", "ZK-10",
                                      "ZK-10A"}));
  // 1.5 is a number between 1 and 2; 1.50 is a text after every number.
  EXPECT_EQ(naturalOrder({"1.50", "2", "1.5", "1"}),
            (std::vector<std::string>{"1", "1.5", "2", "1.50"}));
  // Equal keys keep their previous order, in both directions.
  EXPECT_EQ(naturalOrder({"ZK01", "ZK1"}), (std::vector<std::string>{"ZK01", "ZK1"}));
  // Reversing the input reverses the result, showing that neither form is ranked above the other.
  EXPECT_EQ(naturalOrder({"ZK1", "ZK01"}), (std::vector<std::string>{"ZK1", "ZK01"}));
  // A missing run sorts first; "00" is a text run, "0" a number.
  EXPECT_EQ(naturalOrder({"A1", "A"}), (std::vector<std::string>{"A", "A1"}));
  // "0" is a number run and "00" a text run; "1" compares with "00" as text.
  EXPECT_EQ(naturalOrder({"A00", "A1", "A0"}), (std::vector<std::string>{"A0", "A00", "A1"}));
  // Chinese in GBK byte order (北 before 中), not code point order.
  EXPECT_EQ(naturalOrder({"中1", "北2"}), (std::vector<std::string>{"北2", "中1"}));
}

// Leading zeros, trailing fraction zeros, signs other than minus, exponents and blanks all fail.
TEST(HoleOrder, PlainNumeric) {
  for (const char* t : {"12", "1.5", "0", "-3", "100000", "0.25"}) EXPECT_TRUE(isPlainNumeric(t)) << t;
  for (const char* t : {"012", "1.50", "12A", "", "+1", "1e5", ".5", "1.", "inf", "nan", " 1"})
    EXPECT_FALSE(isPlainNumeric(t)) << t;
}

using HoleOrderProject = test::ProjectFixture;

// Refreshing a changed hole set writes each position 1 to 5 into SX and clears the hole-set flag.
// The project is left marked as changed because SX was written.
TEST_F(HoleOrderProject, RenumberWritesSxAndRefreshKeepsItLoaded) {
  for (const char* n : {"10", "2", "A10", "A2", "A1"}) hole(n);
  project.markHoleSetChanged();
  HoleOrder order;
  ASSERT_TRUE(order.refresh(project));
  EXPECT_EQ(order.numbers(), (std::vector<std::string>{"2", "10", "A1", "A2", "A10"}));
  EXPECT_FALSE(project.holeSetChanged());
  EXPECT_TRUE(project.isChanged());
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(count("select SX from 桩号孔号表 where 孔号=?", {order.at(i)}), i);
    EXPECT_EQ(order.positionOf(order.at(i)), i);
  }
  // An unknown number gives position 0 and a position past the end gives an empty number.
  EXPECT_EQ(order.positionOf("nope"), 0);
  EXPECT_EQ(order.at(6), "");

  // A hole in the middle moves every later SX; a renumber that changes nothing writes nothing.
  hole("A3");
  project.markHoleSetChanged();
  ASSERT_TRUE(order.refresh(project));
  EXPECT_EQ(order.positionOf("A3"), 5);
  EXPECT_EQ(count("select SX from 桩号孔号表 where 孔号='A10'"), 6);
  // After saving, a refresh that moves nothing writes nothing, so the project stays unchanged.
  ASSERT_TRUE(project.save());
  project.markHoleSetChanged();
  ASSERT_TRUE(order.refresh(project));
  EXPECT_FALSE(project.isChanged());
  EXPECT_EQ(order.size(), 6);
}

}  // namespace
}  // namespace corvane
