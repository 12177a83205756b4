// The strength view's drawing on the recording surface: columns, depths and scale, the
// cascade of crowded labels and averages, a canvas that grows with the pile, and the
// representative value that always shows.
#include "report/strength_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/recording_surface.h"
#include "chart/text_widths.h"
#include "report/strength_statistics.h"

namespace corvane {
namespace {

using namespace strength_layout;

struct S {
  float top;
  float bottom;
  float strength;  // 0: no result
  const char* type = "砼样";
  std::string number = "1";
};

HoleSamples hole(const std::string& name, std::vector<S> samples) {
  HoleSamples h{name, {}};
  for (const S& s : samples) {
    SampleRecord r;
    r.孔号 = name;
    r.类型 = s.type;
    r.顶深度 = s.top;
    r.底深度 = s.bottom;
    r.样号 = s.number;
    r.抗压强度 = s.strength;
    r.抗压强度Empty = s.strength == 0;
    h.samples.push_back(r);
  }
  return h;
}

// The box of every text the drawing writes, by the face's widths at 12 units an em.
struct Box {
  int left, top, right, bottom;
  std::string text;
};
std::vector<Box> textBoxes(const RecordingSurface& s) {
  std::vector<Box> boxes;
  for (const DrawCall& c : s.callsOf("writeAt")) {
    if (c.text == strength_text::kTitle) continue;
    const int w = static_cast<int>(std::ceil(textEms(c.text, c.bold) * kTextEm));
    boxes.push_back({c.args[0], c.args[1], c.args[0] + w, c.args[1] + kTextEm, c.text});
  }
  return boxes;
}

// The frame's bottom line: the lowest line across the whole frame.
int frameBottom(const RecordingSurface& s) {
  int bottom = 0;
  for (const DrawCall& c : s.callsOf("drawLine"))
    if (c.args[0] == kFrameLeft && c.args[2] == kFrameRight && c.args[1] == c.args[3])
      bottom = std::max(bottom, c.args[1]);
  return bottom;
}

TEST(StrengthLayout, ColumnsDepthsAndScale) {
  EXPECT_EQ(columnX(1, 1), 350);
  EXPECT_EQ((std::vector<int>{columnX(1, 3), columnX(2, 3), columnX(3, 3)}),
            (std::vector<int>{160, 350, 540}));
  EXPECT_EQ(columnX(1, 2), 223);  // 253.33 − 30, cut
  // Mid-depth 10 m (top + bottom = 20 m).
  EXPECT_EQ(depthY(200000, 100), 600);
  EXPECT_EQ(depthY(200000, 50), 1000);
  EXPECT_EQ(depthY(200000, 200), 400);
  // 12.35～12.50 is 12 GBK bytes: no shift; "1-1" is 3 bytes: (12 − 3) × 2.8 = 25.2.
  EXPECT_EQ(labelX(1, 1, "12.35～12.50"), 351);
  EXPECT_EQ(labelX(1, 1, "1-1"), 376);
}

TEST(StrengthLayout, ThreeHolePileOnTheRecordingSurface) {
  const PileStatistics p = computePileStatistics(
      {hole("A", {{9.95f, 10.05f, 30.0f}, {12.35f, 12.50f, 9.5f, "岩样", "4"}}),
       hole("B", {{12.35f, 12.50f, 10.5f, "岩样", "4"}, {13.00f, 13.10f, 0.0f}}),
       hole("C", {{10.00f, 10.10f, 31.0f}})},
      {3000, StrengthRounding::HalfUp});
  RecordingSurface s;
  drawStrengthTitle(s);
  drawPileStatistics(s, p, 100);
  EXPECT_TRUE(s.has("writeAt(310,60,\"芯样抗压强度\")"));
  EXPECT_EQ(s.writesOf("芯样抗压强度").front().fontPoints, 28);
  EXPECT_EQ(strengthPageHeight(p, 100), 1188);
  for (const char* line : {"clear(0,150,840,1038)", "drawLine(50,150,800,150)",
                           "drawLine(50,1130,800,1130)", "drawLine(50,150,50,1130)",
                           "drawLine(800,150,800,1130)",
                           // the hole numbers over their columns (x + 36, centred)
                           "writeAt(192,158,\"A\")", "writeAt(382,158,\"B\")",
                           // hole A: mid 10.00 at y 600 with its tick, mid 12.425 at y 697
                           "drawLine(152,600,158,600)", "drawLine(160,600,232,600)",
                           "writeAt(245,594,\"30.0\")", "drawLine(160,697,232,697)",
                           "writeAt(161,699,\"12.35～12.50\")", "drawLine(350,697,422,697)",
                           "drawLine(540,602,612,602)"})
    EXPECT_TRUE(s.has(line)) << line;
  // B's second sample lies 25 below its first: its label is pushed to 28 below, tied to
  // its depth by a leader.
  EXPECT_TRUE(s.has("drawLine(342,722,348,722)"));
  EXPECT_TRUE(s.has("drawLine(348,722,350,725)"));
  EXPECT_TRUE(s.has("drawLine(350,725,422,725)"));
  // Rock is blue, the first sample of a hole included; concrete black.
  auto inkOf = [&](const std::string& line) {
    for (const DrawCall& c : s.calls())
      if (c.str() == line) return c.ink;
    ADD_FAILURE() << line;
    return InkColor{};
  };
  EXPECT_EQ(inkOf("drawLine(350,697,422,697)"), kBlueInk);
  EXPECT_EQ(inkOf("drawLine(160,697,232,697)"), kBlueInk);
  EXPECT_EQ(inkOf("drawLine(160,600,232,600)"), kBlackInk);
  // The sample without a result is drawn, its strength left blank.
  EXPECT_TRUE(s.writesOf("0.0").empty());
  // Averages at x_last + 128 = 668 under their caption; the representative above the
  // frame, in black.
  EXPECT_TRUE(s.has("writeAt(668,158,\"平均值\")"));
  EXPECT_TRUE(s.has("writeAt(668,594,\"30.5\")"));
  EXPECT_TRUE(s.has("writeAt(668,691,\"10.0\")"));
  EXPECT_TRUE(s.has("writeAt(60,114,\"代表值：30.5 MPa\")"));
  EXPECT_EQ(s.writesOf("代表值：30.5 MPa").front().ink, kBlackInk);
  for (const DrawCall& c : s.callsOf("writeAt")) {
    if (c.text != "芯样抗压强度") EXPECT_EQ(c.fontPoints, 9) << c.str();
  }
}

TEST(StrengthLayout, PileWithoutHolesShowsTheFrameOnly) {
  RecordingSurface s;
  drawPileStatistics(s, computePileStatistics({}, {}), 200);
  EXPECT_EQ(s.callsOf("drawLine").size(), 4u);
  EXPECT_TRUE(s.callsOf("writeAt").empty());
}

// Two holes sampled as engineers do at matching depths, with a crowded stretch (groups
// 0.15 m apart), down to 45 m: at every scale no text lies over another, every text and
// line stays inside the frame, the canvas reaches below the deepest label, and the
// representative value is written above the frame.
TEST(StrengthLayout, CrowdedDeepPileAtEveryScale) {
  std::vector<S> a, b;
  int n = 0;
  for (float d : {0.8f, 0.95f, 1.10f, 1.25f, 8.0f, 15.0f, 15.15f, 22.5f, 30.0f, 37.5f, 44.2f, 44.35f}) {
    const std::string number = std::to_string(++n);
    a.push_back({d, d + 0.12f, 35.0f + n * 0.1f, d > 44 ? "岩样" : "砼样", number});
    b.push_back({d + 0.05f, d + 0.17f, 36.0f + n * 0.1f, d > 44 ? "岩样" : "砼样", number});
  }
  const PileStatistics p =
      computePileStatistics({hole("5#-1", a), hole("5#-2", b)}, {3000, StrengthRounding::None});
  ASSERT_EQ(p.groups.size(), 12u);
  const SampleRecord deepest = hole("5#-2", {b.back()}).samples[0];
  for (const StrengthScale& scale : strengthScales()) {
    SCOPED_TRACE(scale.text);
    RecordingSurface s;
    drawPileStatistics(s, p, scale.denominator);
    const int height = strengthPageHeight(p, scale.denominator);
    const int bottom = frameBottom(s);
    EXPECT_EQ(height, std::max(1188, bottom + kBelowFrame));
    EXPECT_TRUE(s.has("clear(0,150,840," + std::to_string(height - 150) + ")"));
    // The deepest mark lies inside the frame.
    EXPECT_LT(depthY(midDepthSum(deepest), scale.denominator), bottom);
    // Three captions, the representative, three texts a sample, one an average.
    const std::vector<Box> boxes = textBoxes(s);
    ASSERT_EQ(boxes.size(), 3 + 1 + 24 * 3 + 12u);
    for (const Box& t : boxes) {
      if (t.top > kFrameTop) {
        EXPECT_GT(t.left, kFrameLeft) << t.text;
        EXPECT_LT(t.right, kFrameRight) << t.text;
        EXPECT_LT(t.bottom, bottom) << t.text;
      }
      for (const Box& u : boxes)
        if (&u != &t && u.left < t.right && t.left < u.right && u.top < t.bottom && t.top < u.bottom)
          ADD_FAILURE() << t.text << " at " << t.left << "," << t.top << " over " << u.text
                        << " at " << u.left << "," << u.top;
    }
    for (const DrawCall& c : s.callsOf("drawLine")) EXPECT_LE(std::max(c.args[1], c.args[3]), bottom);
    EXPECT_EQ(s.writesOf("代表值：" + p.representative + " MPa").at(0).args,
              (std::vector<int>{kRepresentativeX, kRepresentativeY}));
  }
  // At 1:50 the pile reaches far below the log page's height; at 1:600 it fits.
  EXPECT_GT(strengthPageHeight(p, 50), 3700);
  EXPECT_EQ(strengthPageHeight(p, 600), 1188);
}

// A damaged file's depth far beyond any pile: the canvas stops at its bound and every
// coordinate stays a number.
TEST(StrengthLayout, AbsurdDepthsStopAtTheCanvasBound) {
  const PileStatistics p = computePileStatistics(
      {hole("A", {{1.0f, 1.4f, 30.0f}, {1e12f, 1e12f, 31.0f}, {3e38f, 3e38f, 32.0f}}),
       hole("B", {{-5e9f, -5e9f, 20.0f}})},
      {});
  for (const int scale : {1, 50, 600}) {
    EXPECT_EQ(strengthPageHeight(p, scale), kMaxHeight) << scale;
    RecordingSurface s;
    drawPileStatistics(s, p, scale);
    EXPECT_EQ(frameBottom(s), kMaxHeight - kBelowFrame);
  }
  EXPECT_EQ(depthY(std::numeric_limits<std::int64_t>::max() / 4, 50), 1 << 28);
}

}  // namespace
}  // namespace corvane
