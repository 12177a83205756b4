#pragma once
// The core compressive strength statistics of a tested pile: the samples of each of its
// holes, their depth groups across the holes, the groups' averages rounded by the
// project's 取舍, and the pile's representative strength. Depths are compared and
// strengths summed in exact decimals; nothing is written to the project.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/records.h"
#include "report/exact_decimal.h"

namespace corvane {

class DrawingSurface;
class ProjectDatabase;
struct PileRow;

// 取舍: "0" no rounding, "1" half up to one decimal, "2" odd up, even down to one decimal.
// Any other value (only an edited file holds one) is taken as "0".
enum class StrengthRounding { None, HalfUp, OddUpEvenDown };
StrengthRounding strengthRoundingOf(const std::string& setting);

// Depths of the statistics are held in tenths of a millimetre. A mid-depth is kept as the
// sum of the sample's top and bottom (twice the mid-depth), which is exact.
struct StrengthSettings {
  std::int64_t toleranceTenths = 3000;  // 取样差距, 0.30 m
  StrengthRounding rounding = StrengthRounding::None;
};
// 取样差距 and 取舍 of the project; a 取样差距 that is no number counts as 0.30.
StrengthSettings strengthSettings(ProjectDatabase& project);

// The average of an exact sum over a count as the statistics write it: by the rounding
// rule with one decimal, or (no rounding) the exact quotient with at most 15 significant
// digits and no trailing zeros. Empty for a count of 0.
std::string averageText(const ExactDecimal& sum, int count, StrengthRounding rounding);

struct HoleSamples {
  std::string hole;
  std::vector<SampleRecord> samples;  // ascending 顶深度
};

struct DepthGroup {
  std::int64_t depthSum = 0;  // twice the mid-depth of the sample that opened it, 0.1 mm
  int count = 0;              // samples averaged
  std::string average;        // as written
  ExactDecimal sum;
  // The holes (0-based positions in the pile) whose samples it holds.
  std::vector<int> holes;
  // Its concrete samples alone, of which the representative value is taken.
  ExactDecimal concreteSum;
  int concreteCount = 0;

  // The group's depth with two decimals ("10.05").
  std::string depthText() const;
};

struct PileStatistics {
  std::vector<HoleSamples> holes;
  std::vector<DepthGroup> groups;  // ascending depth
  // The smallest concrete depth-group average; empty when the pile has no concrete
  // samples with a strength.
  std::string representative;
};

// True when the sample has a strength (a missing one is stored empty or as 0).
bool hasStrength(const SampleRecord& sample);
// Twice the sample's mid-depth in tenths of a millimetre.
std::int64_t midDepthSum(const SampleRecord& sample);

// Groups the samples of the holes (in pile order) by depth: a sample joins the shallowest
// group within the tolerance that holds no sample of its own hole, or opens a group of its
// own in depth order. Samples without a strength are drawn only and take no part.
PileStatistics computePileStatistics(std::vector<HoleSamples> holes,
                                     const StrengthSettings& settings);
// The pile's holes (孔1 … up to the first empty one) with their samples, grouped; nothing
// when a hole's samples could not be read (the user has been told).
std::optional<PileStatistics> loadPileStatistics(ProjectDatabase& project, const PileRow& pile,
                                                 const StrengthSettings& settings);
// The same for many piles, handed to `each` one after the other (with the pile's position
// in `piles`), with the samples of all their holes read in one pass: the cost grows with
// the project, where one read per hole grows with the piles times the project in a file
// without the hole-number index. Only one pile's statistics are held at a time. False, and
// `each` never called, when the samples could not be read (the user has been told).
bool forEachPileStatistics(ProjectDatabase& project, const std::vector<PileRow>& piles,
                           const StrengthSettings& settings,
                           const std::function<void(std::size_t, const PileStatistics&)>& each);

namespace strength_text {
inline constexpr const char* kTitle = "芯样抗压强度";
inline constexpr const char* kScaleLabel = "按比例显示";
inline constexpr const char* kPilesNotSet = "请先把全部钻孔划归相应桩号。";
inline constexpr const char* kRepresentative = "代表值：";
inline constexpr const char* kTableHeader = "桩号\t深度(m)\t样数\t平均值(MPa)";
// "未找到" + pile number + "钻孔。"
std::string notFound(const std::string& pile);
}  // namespace strength_text

// The scale list ZHK2: "1:50" … "1:600"; the view starts at 1:200 (item 2).
struct StrengthScale {
  const char* text;
  int denominator;
};
const std::vector<StrengthScale>& strengthScales();
inline constexpr int kDefaultStrengthScaleItem = 2;

// Geometry of the view on its canvas (840 x 1188).
namespace strength_layout {
// y of a depth (given as twice the depth in 0.1 mm) at 1:denominator, whole pixels.
int depthY(std::int64_t depthSum, int denominator);
// x of the column of hole i (1-based) of n, whole pixels.
int columnX(int i, int n);
// x of a sample's number and depth range written right-aligned to 12 GBK bytes.
int labelX(int i, int n, const std::string& text);
}  // namespace strength_layout

// The title of the view, written once when it opens.
void drawStrengthTitle(DrawingSurface& surface);
// Everything below the title: the frame, one column per hole with its samples, the group
// averages beside the last column and the representative value under them.
void drawPileStatistics(DrawingSurface& surface, const PileStatistics& pile, int denominator);

// The rows of `corvane --strength` for one pile: one line per depth group (pile, depth,
// samples, average), then the representative value; tab-separated, without newlines.
std::vector<std::string> strengthTableLines(const std::string& pileNumber,
                                            const PileStatistics& pile);

}  // namespace corvane
