#include "chart/sample_column.h"

#include <cmath>

#include "chart/chart_layout.h"
#include "common/gbk.h"
#include "common/numbers.h"

namespace corvane {

namespace {

constexpr float kEps = 1e-7f;
constexpr float X = ChartLayout::originX;
constexpr float Y = ChartLayout::originY;

int trunc(float v) { return static_cast<int>(v); }

std::string numberText(float v, int decimals) { return fixed(storedValue(v), decimals); }

int labelTextX(const std::string& text) {
  return trunc(X + 388 + (4 - gbk::byteLength(text)) * 2.7f);
}

}  // namespace

void drawSamples(DrawingSurface& s, int scale, const std::vector<SampleRecord>& samples,
                 int page) {
  s.setFont(9, false);
  const float shift = static_cast<float>(page - 1) * ChartLayout::kPageDepthUnits;
  const float pageTop = Y + shift;
  const float pageBottom = Y + static_cast<float>(page) * ChartLayout::kPageDepthUnits;

  std::vector<float> labelY(samples.size());
  int drawn = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const SampleRecord& r = samples[i];
    const std::string rangeText = numberText(r.顶深度, 2) + "～" + numberText(r.底深度, 2);
    float m = depthPosition((r.顶深度 + r.底深度) / 2, scale);
    labelY[i] = m;
    float gap = i == 0 ? labelY[i] - Y + 15 : labelY[i] - labelY[i - 1];
    const bool onPage = m - pageTop > kEps && !(m - pageBottom > kEps);
    if (!onPage) continue;
    if (page > 1) {
      m -= shift;
      labelY[i] -= shift;
      gap = drawn == 0 ? labelY[i] - Y + 15 : labelY[i] - labelY[i - 1];
    }
    if (gap - 25 < -kEps) {
      labelY[i] = drawn == 0 ? Y + 15 : labelY[i - 1] + 28;
      s.drawLine(trunc(X + 360), trunc(m), trunc(X + 365), trunc(labelY[i]));
    }
    ++drawn;
    const float ly = labelY[i];
    s.drawLine(trunc(X + 365), trunc(ly), trunc(X + 435), trunc(ly));
    const bool penetration = r.类型 == "标贯";
    const std::string head = penetration
                                 ? std::to_string(static_cast<long long>(std::lround(r.实测击数))) + "击"
                                 : r.样号;
    s.writeAt(labelTextX(head), trunc(ly - 13), head);
    s.writeAt(labelTextX(rangeText), trunc(ly + 2), rangeText);
    if (!penetration) s.writeAt(trunc(X + 450), trunc(ly - 5), numberText(r.抗压强度, 1));
    s.setBrushColor(BrushColor::Black);
    if (penetration)
      s.drawPolygon({{trunc(X + 12), trunc(m - 4)}, {trunc(X + 20), trunc(m - 4)},
                     {trunc(X + 16), trunc(m + 4)}});
    else
      s.drawRectangle(trunc(X + 47), trunc(m - 4), trunc(X + 53), trunc(m + 4));
  }
  s.setBrushColor(BrushColor::White);
}

}  // namespace corvane
