/*
 * Draws the sample and penetration-test marks and labels of one page. Each record's mid depth is
 * mapped to a page position, and records outside the page are skipped. On later pages, positions
 * move up by the depth of the pages above. A label that comes too close to the one above is pushed
 * down and tied back to its mark by a leader line. Labels are either centred in columns by the
 * face's widths or placed by byte length, as the profile chooses.
 */
#include "chart/sample_column.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_layout.h"
#include "common/gbk.h"
#include "common/numbers.h"

namespace corvane {

// False for an empty list; stops at the first Test record.
bool hasPenetrationTests(const std::vector<SampleRecord>& samples) {
  return std::any_of(samples.begin(), samples.end(),
                     [](const SampleRecord& r) { return r.kind() == SampleKind::Test; });
}

void drawSamples(DrawingSurface& s, int scale, const std::vector<SampleRecord>& samples,
                 int page, const ChartProfile& pr) {
  PartScope part(s, PagePart::Samples);
  const SampleColumnProfile& c = pr.samples;
  const float X = pr.originX;
  const float Y = pr.originY;
  // Texts stand roughly centred on the column by their byte length.
  auto placed = [&](float x, const std::string& text) {
    // A 4-byte text starts at x, and each byte fewer moves it right by bytePlace: a 2-byte text
    // starts 2 × bytePlace further right, a 6-byte text 2 × bytePlace further left.
    return pageUnit(X + x + (4 - gbk::byteLength(text)) * c.bytePlace);
  };
  s.setFont(9, false);
  // The depth of the pages above: 0 on page 1, two page depths on page 3.
  const float shift = static_cast<float>(page - 1) * pr.pageDepthUnits;
  const float pageTop = Y + shift;
  const float pageBottom = Y + static_cast<float>(page) * pr.pageDepthUnits;

  // Indexed like samples; a record skipped as off the page keeps its unshifted mark position here.
  std::vector<float> labelY(samples.size());
  int drawn = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const SampleRecord& r = samples[i];
    const std::string rangeText = fixed(r.顶深度, 2) + "～" + fixed(r.底深度, 2);
    float m = profileDepthPosition(pr, (r.顶深度 + r.底深度) / 2, scale);
    labelY[i] = m;
    float gap = i == 0 ? labelY[i] - Y + c.firstGapFromTop : labelY[i] - labelY[i - 1];
    // A mark exactly on the page top is left to the page above, and one exactly on the bottom is
    // drawn on this page, each within kDepthEpsilon.
    const bool onPage = m - pageTop > kDepthEpsilon && !(m - pageBottom > kDepthEpsilon);
    if (!onPage) continue;
    // Brings the mark and label back into page coordinates. The gap is measured again so the first
    // label drawn here counts from the page top, not from a record of an earlier page.
    if (page > 1) {
      m -= shift;
      labelY[i] -= shift;
      gap = drawn == 0 ? labelY[i] - Y + c.firstGapFromTop : labelY[i] - labelY[i - 1];
    }
    // A gap below smallestGap moves the label to firstPushedTo, or pushStep under the previous
    // label. Since the next gap is measured from this pushed position, a run of crowded records
    // steps down pushStep at a time.
    if (gap - c.smallestGap < -kDepthEpsilon) {
      labelY[i] = drawn == 0 ? Y + c.firstPushedTo : labelY[i - 1] + c.pushStep;
      s.drawLine(pageUnit(X + c.leaderFrom), pageUnit(m), pageUnit(X + c.leaderTo), pageUnit(labelY[i]));
    }
    ++drawn;
    const float ly = labelY[i];
    s.drawLine(pageUnit(X + c.lineFrom), pageUnit(ly), pageUnit(X + c.lineTo), pageUnit(ly));
    const bool penetration = r.kind() == SampleKind::Test;
    // A test shows its blow count rounded to the nearest whole number followed by "击"; a sample
    // shows its number.
    const std::string head = penetration
                                 ? std::to_string(static_cast<long long>(std::lround(r.实测击数))) + "击"
                                 : r.样号;
    if (pr.measuredText) {
      // Centred in their columns by the face's widths, a long depth range in a smaller font.
      const auto centred = [&](const float (&column)[2], float y, const std::string& text) {
        writeInColumn(s, pr, 9, false, X + column[0], X + column[1], TextAlign::Centre,
                      static_cast<float>(pageUnit(y)), text);
      };
      centred(c.column, ly - c.headRise, head);
      centred(c.column, ly + c.rangeDrop, rangeText);
      // Only core samples carry a strength, with one decimal.
      if (!penetration) centred(c.strengthColumn, ly - c.strengthRise, fixed(r.抗压强度, 1));
    } else {
      s.writeAt(placed(penetration ? c.blowCountX : c.sampleNumberX, head),
                pageUnit(ly - c.headRise), head);
      s.writeAt(placed(c.rangeX, rangeText), pageUnit(ly + c.rangeDrop), rangeText);
      if (!penetration)
        s.writeAt(pageUnit(X + c.strengthX), pageUnit(ly - c.strengthRise), fixed(r.抗压强度, 1));
    }
    // The marks take the black brush: a triangle for a test, a rectangle for a sample.
    s.setBrushColor(BrushColor::Black);
    const float* t = c.testMark;
    const float* k = c.sampleMark;
    if (penetration)
      s.drawPolygon({{pageUnit(X + t[0]), pageUnit(m - t[1])}, {pageUnit(X + t[2]), pageUnit(m - t[3])},
                     {pageUnit(X + t[4]), pageUnit(m + t[5])}});
    else
      s.drawRectangle(pageUnit(X + k[0]), pageUnit(m - k[1]), pageUnit(X + k[2]), pageUnit(m + k[3]));
  }
  // Restored even when no record lay on the page.
  s.setBrushColor(BrushColor::White);
}

}  // namespace corvane
