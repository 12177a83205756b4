#include "report/strength_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/drawing_surface.h"
#include "chart/text_widths.h"
#include "common/gbk.h"
#include "common/numbers.h"
#include "report/strength_statistics.h"

namespace corvane {

namespace strength_layout {

int depthY(std::int64_t depthSum, int denominator) {
  // y = (d × 100 / S) × 40 + 200 with d = depthSum / 20000 m, cut toward zero.
  const std::int64_t s = std::max(denominator, 1);
  constexpr std::int64_t kBound = std::int64_t{1} << 28;
  return static_cast<int>(std::clamp((depthSum + 1000 * s) / (5 * s), -kBound, kBound));
}

int columnX(int i, int n) {
  // i × 760 / (n + 1) − 30
  return (i * 760 - 30 * (n + 1)) / (n + 1);
}

int labelX(int i, int n, const std::string& text) {
  // x + (12 − L) × 2.8 + 1, over the common denominator 5 (n + 1).
  const int l = gbk::byteLength(text);
  return (i * 760 * 5 - 30 * 5 * (n + 1) + (12 - l) * 14 * (n + 1) + 5 * (n + 1)) / (5 * (n + 1));
}

}  // namespace strength_layout

namespace {

using namespace strength_layout;

// Width of a text of the view on the canvas.
int widthOf(const std::string& text) {
  return static_cast<int>(std::ceil(textEms(text, false) * kTextEm));
}

// Where every text of a pile's drawing goes: the depth of each sample and group, and the
// place of its label after the crowded ones were pushed down.
struct PlacedSample {
  const SampleRecord* sample;
  int depthY;  // its mid-depth
  int labelY;  // its label line
};

struct PlacedAverage {
  const DepthGroup* group;
  int depthY;
  int textY;  // the middle of its line of text
};

struct PileLayout {
  std::vector<int> columns;                          // x of each hole's column
  std::vector<std::vector<PlacedSample>> samples;    // per hole, by mid-depth
  std::vector<PlacedAverage> averages;
  int averagesX = 0;
  int frameBottom = kMinFrameBottom;
  int height = kMinFrameBottom + kBelowFrame;
};

// Pushes each place down to at least `step` below the one before, starting at `first`.
template <typename T>
void cascade(std::vector<T>& places, int T::*at, int T::*depth, int first, int step) {
  int previous = first - step;
  for (T& p : places) {
    p.*at = std::max(p.*depth, previous + step);
    previous = p.*at;
  }
}

PileLayout layoutPile(const PileStatistics& pile, int denominator) {
  PileLayout l;
  const int n = static_cast<int>(pile.holes.size());
  int bottom = 0;  // the lowest ink of the drawing
  for (int i = 1; i <= n; ++i) {
    l.columns.push_back(columnX(i, n));
    std::vector<PlacedSample> placed;
    for (const SampleRecord& s : pile.holes[static_cast<std::size_t>(i - 1)].samples)
      placed.push_back({&s, depthY(midDepthSum(s), denominator), 0});
    // Samples stand by top depth; a short one inside a long one lies above it by its middle.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedSample& a, const PlacedSample& b) { return a.depthY < b.depthY; });
    cascade(placed, &PlacedSample::labelY, &PlacedSample::depthY, kFirstLabelY, kLabelStep);
    for (const PlacedSample& p : placed) bottom = std::max({bottom, p.labelY + 14, p.depthY});
    l.samples.push_back(std::move(placed));
  }
  const int xLast = l.columns.empty() ? 0 : l.columns.back();
  // Beside the last column; moved left only as far as the frame needs for the widest
  // average, never over the last column's strengths.
  int widest = widthOf("平均值");
  for (const DepthGroup& g : pile.groups) {
    widest = std::max(widest, widthOf(g.average));
    l.averages.push_back({&g, depthY(g.depthSum, denominator), 0});
  }
  l.averagesX = std::max(xLast + 116, std::min(xLast + 128, kFrameRight - 6 - widest));
  cascade(l.averages, &PlacedAverage::textY, &PlacedAverage::depthY, kFirstLabelY, kAverageStep);
  for (const PlacedAverage& a : l.averages) bottom = std::max({bottom, a.textY + 6, a.depthY});
  l.frameBottom = std::clamp(bottom + 16, kMinFrameBottom, kMaxHeight - kBelowFrame);
  l.height = l.frameBottom + kBelowFrame;
  return l;
}

}  // namespace

int strengthPageHeight(const PileStatistics& pile, int denominator) {
  return layoutPile(pile, denominator).height;
}

void drawStrengthTitle(DrawingSurface& surface) {
  surface.setInkColor(kBlackInk);
  surface.setFont(28, false);
  surface.writeAt(310, 60, strength_text::kTitle);
  surface.setFont(9, false);
}

void drawPileStatistics(DrawingSurface& surface, const PileStatistics& pile, int denominator) {
  const PileLayout l = layoutPile(pile, denominator);
  surface.setInkColor(kBlackInk);
  surface.setPenWidth(0);
  surface.setFont(9, false);
  // Below the title, and the band left of the lists where the representative value stands.
  surface.clear(0, kFrameTop, 840, l.height - kFrameTop);
  surface.clear(0, 100, 330, kFrameTop - 100);
  if (!pile.representative.empty())
    surface.writeAt(kRepresentativeX, kRepresentativeY,
                    strength_text::kRepresentative + pile.representative + " MPa");
  surface.drawLine(kFrameLeft, kFrameTop, kFrameRight, kFrameTop);
  surface.drawLine(kFrameLeft, l.frameBottom, kFrameRight, l.frameBottom);
  surface.drawLine(kFrameLeft, kFrameTop, kFrameLeft, l.frameBottom);
  surface.drawLine(kFrameRight, kFrameTop, kFrameRight, l.frameBottom);

  const int n = static_cast<int>(pile.holes.size());
  for (int i = 1; i <= n; ++i) {
    const int x = l.columns[static_cast<std::size_t>(i - 1)];
    const std::string& hole = pile.holes[static_cast<std::size_t>(i - 1)].hole;
    surface.setInkColor(kBlackInk);
    surface.writeAt(x + 36 - widthOf(hole) / 2, kCaptionY, hole);
    for (const PlacedSample& p : l.samples[static_cast<std::size_t>(i - 1)]) {
      const SampleRecord& s = *p.sample;
      surface.setInkColor(s.kind() == SampleKind::Rock ? kBlueInk : kBlackInk);
      // A tick at the sample's depth, a leader to its label and the label line.
      surface.drawLine(x - 8, p.depthY, x - 2, p.depthY);
      surface.drawLine(x - 2, p.depthY, x, p.labelY);
      surface.drawLine(x, p.labelY, x + 72, p.labelY);
      surface.writeAt(labelX(i, n, s.样号), p.labelY - 13, s.样号);
      const std::string range = fixed(s.顶深度, 2) + "～" + fixed(s.底深度, 2);
      surface.writeAt(labelX(i, n, range), p.labelY + 2, range);
      // A missing result is left blank, not written as 0.
      if (hasStrength(s)) surface.writeAt(x + 85, p.labelY - 6, fixed(s.抗压强度, 1));
    }
  }
  surface.setInkColor(kBlackInk);
  if (pile.groups.empty()) return;
  surface.writeAt(l.averagesX, kCaptionY, "平均值");
  for (const PlacedAverage& a : l.averages) {
    // A pushed average is tied to its group's depth.
    if (a.textY != a.depthY) surface.drawLine(l.averagesX - 10, a.depthY, l.averagesX - 3, a.textY);
    surface.writeAt(l.averagesX, a.textY - 6, a.group->average);
  }
}

}  // namespace corvane
