#include "chart/sample_column.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_layout.h"
#include "common/gbk.h"
#include "common/numbers.h"

namespace corvane {

namespace {

constexpr float kEps = 1e-7f;

int trunc(float v) { return static_cast<int>(v); }

std::string numberText(float v, int decimals) { return fixed(storedValue(v), decimals); }

}  // namespace

bool hasPenetrationTests(const std::vector<SampleRecord>& samples) {
  return std::any_of(samples.begin(), samples.end(),
                     [](const SampleRecord& r) { return r.类型 == "标贯"; });
}

void drawSamples(DrawingSurface& s, int scale, const std::vector<SampleRecord>& samples,
                 int page, const ChartProfile& pr) {
  PartScope part(s, PagePart::Samples);
  const SampleColumnProfile& c = pr.samples;
  const float X = pr.originX;
  const float Y = pr.originY;
  // Texts stand roughly centred on the column by their byte length.
  auto placed = [&](float x, const std::string& text) {
    return trunc(X + x + (4 - gbk::byteLength(text)) * c.bytePlace);
  };
  s.setFont(9, false);
  const float shift = static_cast<float>(page - 1) * pr.pageDepthUnits;
  const float pageTop = Y + shift;
  const float pageBottom = Y + static_cast<float>(page) * pr.pageDepthUnits;

  std::vector<float> labelY(samples.size());
  int drawn = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const SampleRecord& r = samples[i];
    const std::string rangeText = numberText(r.顶深度, 2) + "～" + numberText(r.底深度, 2);
    float m = profileDepthPosition(pr, (r.顶深度 + r.底深度) / 2, scale);
    labelY[i] = m;
    float gap = i == 0 ? labelY[i] - Y + c.firstGapFromTop : labelY[i] - labelY[i - 1];
    const bool onPage = m - pageTop > kEps && !(m - pageBottom > kEps);
    if (!onPage) continue;
    if (page > 1) {
      m -= shift;
      labelY[i] -= shift;
      gap = drawn == 0 ? labelY[i] - Y + c.firstGapFromTop : labelY[i] - labelY[i - 1];
    }
    if (gap - c.smallestGap < -kEps) {
      labelY[i] = drawn == 0 ? Y + c.firstPushedTo : labelY[i - 1] + c.pushStep;
      s.drawLine(trunc(X + c.leaderFrom), trunc(m), trunc(X + c.leaderTo), trunc(labelY[i]));
    }
    ++drawn;
    const float ly = labelY[i];
    s.drawLine(trunc(X + c.lineFrom), trunc(ly), trunc(X + c.lineTo), trunc(ly));
    const bool penetration = r.类型 == "标贯";
    const std::string head = penetration
                                 ? std::to_string(static_cast<long long>(std::lround(r.实测击数))) + "击"
                                 : r.样号;
    s.writeAt(placed(penetration ? c.blowCountX : c.sampleNumberX, head), trunc(ly - c.headRise),
              head);
    s.writeAt(placed(c.rangeX, rangeText), trunc(ly + c.rangeDrop), rangeText);
    if (!penetration)
      s.writeAt(trunc(X + c.strengthX), trunc(ly - c.strengthRise), numberText(r.抗压强度, 1));
    s.setBrushColor(BrushColor::Black);
    const float* t = c.testMark;
    const float* k = c.sampleMark;
    if (penetration)
      s.drawPolygon({{trunc(X + t[0]), trunc(m - t[1])}, {trunc(X + t[2]), trunc(m - t[3])},
                     {trunc(X + t[4]), trunc(m + t[5])}});
    else
      s.drawRectangle(trunc(X + k[0]), trunc(m - k[1]), trunc(X + k[2]), trunc(m + k[3]));
  }
  s.setBrushColor(BrushColor::White);
}

}  // namespace corvane
