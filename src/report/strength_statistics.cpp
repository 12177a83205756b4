#include "report/strength_statistics.h"

#include <algorithm>
#include <unordered_map>

#include "common/numbers.h"
#include "records/record_edits.h"
#include "report/tested_piles.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// Digits kept beyond a sum's own decimals when dividing: far more than any rounding of
// an average looks at, and enough to tell two different averages apart.
constexpr int kQuotientDigits = 40;

constexpr std::int64_t kMaxToleranceTenths = 10'000'000'000;  // 1000 km
// Depths beyond any borehole (only a damaged or hand-edited file holds them) are held at
// a bound where the sums and differences of the grouping stay numbers.
constexpr std::int64_t kMaxDepthTenths = 10'000'000'000'000;  // 10^6 km

std::int64_t depthTenths(float depth) {
  return std::clamp(ExactDecimal::fromFloat(depth).scaledRound(4), -kMaxDepthTenths,
                    kMaxDepthTenths);
}

ExactDecimal exactInteger(std::int64_t v) { return ExactDecimal::fromText(std::to_string(v)); }

// Drops trailing zeros of the fraction and a bare point.
std::string withoutTrailingZeros(std::string t) {
  if (t.find('.') == std::string::npos) return t;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

// At most 15 significant digits of an exact quotient, no trailing zeros.
std::string significant15(const ExactDecimal& q) {
  const std::string t = q.text();
  const std::size_t start = t[0] == '-' ? 1 : 0;
  const std::size_t point = t.find('.');
  const std::string whole = t.substr(start, point == std::string::npos ? std::string::npos : point - start);
  int decimals = 0;
  if (whole != "0") {
    decimals = 15 - static_cast<int>(whole.size());
  } else if (point != std::string::npos) {
    const std::size_t firstDigit = t.find_first_not_of('0', point + 1);
    decimals = 15 + static_cast<int>(firstDigit == std::string::npos ? 0 : firstDigit - point - 1);
  }
  return withoutTrailingZeros(roundDecimalText(t, std::max(decimals, 0)));
}

ExactDecimal quotient(const ExactDecimal& sum, int count, bool* exact = nullptr) {
  return sum.divided(count, sum.scale() + kQuotientDigits, exact);
}

DepthGroup openedAt(std::int64_t depthSum) {
  DepthGroup g;
  g.depthSum = depthSum;
  return g;
}

}  // namespace

StrengthRounding strengthRoundingOf(const std::string& setting) {
  if (setting == "1") return StrengthRounding::HalfUp;
  if (setting == "2") return StrengthRounding::OddUpEvenDown;
  return StrengthRounding::None;
}

StrengthSettings strengthSettings(ProjectDatabase& project) {
  StrengthSettings s;
  const ExactDecimal tolerance = ExactDecimal::fromText(project.setting("取样差距"));
  // Capped far beyond any pile's length, where it already spans every depth, so that
  // twice it stays a number.
  if (tolerance.ok())
    s.toleranceTenths =
        std::clamp(tolerance.scaledRound(4), std::int64_t{0}, kMaxToleranceTenths);
  s.rounding = strengthRoundingOf(project.setting("取舍"));
  return s;
}

std::string averageText(const ExactDecimal& sum, int count, StrengthRounding rounding) {
  if (count <= 0 || !sum.ok()) return {};
  bool exact = false;
  const ExactDecimal q = quotient(sum, count, &exact);
  switch (rounding) {
    case StrengthRounding::None:
      return significant15(q);
    case StrengthRounding::OddUpEvenDown:
      // Exactly two decimals ending in 5: an even digit before it stays (12.25 → 12.2),
      // an odd one goes up (12.75 → 12.8).
      if (exact && q.scale() == 2) {
        const std::string t = q.text();
        if (t.back() == '5' && (t[t.size() - 2] - '0') % 2 == 0) return t.substr(0, t.size() - 1);
      }
      return roundDecimalText(q.text(), 1);
    case StrengthRounding::HalfUp:
      return roundDecimalText(q.text(), 1);
  }
  return {};
}

std::string DepthGroup::depthText() const {
  return roundDecimalText(exactInteger(depthSum).divided(20000, 5).text(), 2);
}

bool hasStrength(const SampleRecord& sample) {
  return !sample.抗压强度Empty && sample.抗压强度 != 0;
}

std::int64_t midDepthSum(const SampleRecord& sample) {
  return depthTenths(sample.顶深度) + depthTenths(sample.底深度);
}

PileStatistics computePileStatistics(std::vector<HoleSamples> holes,
                                     const StrengthSettings& settings) {
  PileStatistics pile;
  pile.holes = std::move(holes);
  // Compared as sums of top and bottom: twice the mid-depth against twice the tolerance.
  const std::int64_t reach = 2 * settings.toleranceTenths;
  auto& groups = pile.groups;
  for (int hole = 0; hole < static_cast<int>(pile.holes.size()); ++hole) {
    const auto& samples = pile.holes[static_cast<std::size_t>(hole)].samples;
    for (std::size_t index = 0; index < samples.size(); ++index) {
      const SampleRecord& s = samples[index];
      if (!hasStrength(s)) continue;
      const std::int64_t m = midDepthSum(s);
      const ExactDecimal strength = ExactDecimal::fromFloat(s.抗压强度);
      const bool concrete = s.kind() == SampleKind::Concrete;
      auto at = groups.begin();
      for (; at != groups.end(); ++at) {
        const bool ownHole = std::find(at->holes.begin(), at->holes.end(), hole) != at->holes.end();
        const std::int64_t d = m - at->depthSum;
        if (!ownHole && d <= reach && -d <= reach) break;
        if (m < at->depthSum) {
          at = groups.insert(at, openedAt(m));
          break;
        }
      }
      if (at == groups.end()) at = groups.insert(at, openedAt(m));
      at->sum = at->sum + strength;
      ++at->count;
      at->holes.push_back(hole);
      at->samples.push_back(index);
      if (concrete) {
        at->concreteSum = at->concreteSum + strength;
        ++at->concreteCount;
      }
    }
  }
  const DepthGroup* lowest = nullptr;
  ExactDecimal lowestValue;
  for (DepthGroup& g : groups) {
    g.average = averageText(g.sum, g.count, settings.rounding);
    if (g.concreteCount == 0) continue;
    const ExactDecimal value = quotient(g.concreteSum, g.concreteCount);
    if (!lowest || value.compare(lowestValue) < 0) {
      lowest = &g;
      lowestValue = value;
    }
  }
  if (lowest)
    pile.representative = averageText(lowest->concreteSum, lowest->concreteCount, settings.rounding);
  return pile;
}

std::optional<PileStatistics> loadPileStatistics(ProjectDatabase& project, const PileRow& pile,
                                                 const StrengthSettings& settings) {
  std::vector<HoleSamples> holes;
  for (const std::string& h : pile.leadingHoles()) {
    // Statistics over part of a hole's samples would be wrong values that look right.
    auto samples = readSamples(project, h);
    if (!samples) {
      project.prompt().error(editor_text::kReadFailed);
      return std::nullopt;
    }
    holes.push_back({h, std::move(*samples)});
  }
  return computePileStatistics(std::move(holes), settings);
}

bool forEachPileStatistics(ProjectDatabase& project, const std::vector<PileRow>& piles,
                           const StrengthSettings& settings,
                           const std::function<void(std::size_t, const PileStatistics&)>& each) {
  // How many piles take each hole: its samples are moved into the last of them.
  std::unordered_map<std::string, int> uses;
  for (const PileRow& p : piles)
    for (const std::string& h : p.leadingHoles()) ++uses[h];
  // The samples readSamples() gives each hole, in the same order: a hole is named by text,
  // so it takes the rows whose 孔号 is that very text, as the lookup bound to it does.
  std::unordered_map<std::string, std::vector<SampleRecord>> samples;
  SqlRecordset rs = project.query(schema::selectRows(schema::kSamples) + " where " +
                                  sampleRowsWhere() + " and typeof(孔号)='text' order by " +
                                  kSampleRowsOrder);
  while (rs.next()) {
    std::string hole = rs.text(schema::sample::孔号);
    if (uses.count(hole)) samples[std::move(hole)].push_back(SampleRecord::fromRow(rs));
  }
  if (!rs.isValid() || rs.failed()) {
    project.prompt().error(editor_text::kReadFailed);
    return false;
  }
  rs.finalize();
  for (std::size_t i = 0; i < piles.size(); ++i) {
    std::vector<HoleSamples> holes;
    for (const std::string& h : piles[i].leadingHoles()) {
      auto own = samples.find(h);
      if (own == samples.end()) {
        holes.push_back({h, {}});
      } else if (--uses[h] == 0) {
        holes.push_back({h, std::move(own->second)});
        samples.erase(own);
      } else {
        holes.push_back({h, own->second});
      }
    }
    each(i, computePileStatistics(std::move(holes), settings));
  }
  return true;
}

std::string strength_text::notFound(const std::string& pile) { return "未找到" + pile + "钻孔。"; }

const std::vector<StrengthScale>& strengthScales() {
  static const std::vector<StrengthScale> scales = {{"1:50", 50},   {"1:100", 100}, {"1:200", 200},
                                                    {"1:300", 300}, {"1:400", 400}, {"1:500", 500},
                                                    {"1:600", 600}};
  return scales;
}

std::vector<std::string> strengthTableLines(const std::string& pileNumber,
                                            const PileStatistics& pile) {
  std::vector<std::string> lines;
  for (const DepthGroup& g : pile.groups)
    lines.push_back(pileNumber + "\t" + g.depthText() + "\t" + std::to_string(g.count) + "\t" +
                    g.average);
  lines.push_back(pileNumber + "\t代表值\t\t" + pile.representative);
  return lines;
}

}  // namespace corvane
