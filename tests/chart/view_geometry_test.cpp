/*
 * Checks the arithmetic behind the chart view: where the 840 by 1188 page sits for a scroll
 * position and view size, and how the wheel and zoom step. It also covers the startup window, the
 * first status bar part, which column a page point falls in, and how the scale box text is read.
 * Scroll positions run from 0 to 1000, and the page keeps a 16-unit margin above and below.
 */
#include <gtest/gtest.h>

#include "chart/scale_box.h"
#include "chart/view_geometry.h"

namespace corvane {
namespace {

TEST(ViewGeometry, PageTopFollowsScrollPosition) {
  // Position 0 leaves the 16-unit margin; 1000 brings the page bottom 16 above the view's edge.
  EXPECT_EQ(view::pageTop(0, 900), 16);
  // Page plus margins is 1188 + 32 = 1220 units, which is 320 more than a 900-high view. Position
  // 1000 shifts the page by all 320 and position 500 by half of it.
  EXPECT_EQ(view::pageTop(1000, 900), 16 - 320);
  EXPECT_EQ(view::pageTop(1000, 900) + 1188 + 16, 900);
  EXPECT_EQ(view::pageTop(500, 900), 16 - 160);
  // Truncated toward zero like the integer arithmetic of a scroll bar.
  EXPECT_EQ(view::pageTop(333, 1000), 16 - 73);
  // Zoomed, the page's own height counts at its screen size.
  EXPECT_EQ(view::pageTop(1000, 900, 2.0) + 2376 + 16, 900);
}

TEST(ViewGeometry, WheelStepsFiftyANotchAndStaysInRange) {
  // A positive notch count scrolls up by 50 a notch. Results are held within 0..1000, even for a
  // billion notches down.
  EXPECT_EQ(view::scrollAfterWheel(100, 3), 0);  // 100 - 150, held at the top
  EXPECT_EQ(view::scrollAfterWheel(500, 1), 450);
  EXPECT_EQ(view::scrollAfterWheel(500, -2), 600);
  EXPECT_EQ(view::scrollAfterWheel(980, -1), 1000);
  EXPECT_EQ(view::scrollAfterWheel(0, -1000000000), 1000);
}

TEST(ViewGeometry, PageIsCentredAndMovesLeftWhenNarrow) {
  // With second argument 16 the page is centred as (width - 840 * zoom - 24) / 2. So 944 gives 40,
  // and 844 gives -10, leaving the page past the view's left edge when it does not fit.
  EXPECT_EQ(view::pageLeft(944, 16), 40);
  EXPECT_EQ(view::pageLeft(844, 16), -10);
  EXPECT_EQ(view::pageLeft(944, 16) - view::pageLeft(744, 16), 100);
  EXPECT_EQ(view::pageLeft(944, 16, 0.5), (944 - 420 - 16 - 8) / 2);
}

TEST(ViewGeometry, StartupGeometry) {
  // A 1920-wide screen gets a window half as wide, centred at 480, with the full given height.
  // Screens 960 or 800 wide start maximized instead.
  const view::Rect wide = view::startupGeometry(1920, 0, 1040);
  EXPECT_EQ(wide.x, 480);
  EXPECT_EQ(wide.y, 0);
  EXPECT_EQ(wide.width, 960);
  EXPECT_EQ(wide.height, 1040);
  EXPECT_FALSE(wide.maximized);
  EXPECT_TRUE(view::startupGeometry(960, 0, 700).maximized);
  EXPECT_TRUE(view::startupGeometry(800, 0, 560).maximized);
  // The first status bar part is the window width less 450.
  EXPECT_EQ(view::statusPart0Width(960), 510);
  EXPECT_EQ(view::statusPart0Width(860), 410);
}

TEST(ViewGeometry, ZoomSteps) {
  // Zoom moves in steps of 0.1 and stays within 0.5 to 3.0. Five steps in and five out land back
  // on 1.0 within DOUBLE_EQ's tolerance.
  EXPECT_DOUBLE_EQ(view::zoomIn(1.0), 1.1);
  EXPECT_DOUBLE_EQ(view::zoomOut(1.0), 0.9);
  EXPECT_DOUBLE_EQ(view::zoomOut(0.5), 0.5);
  EXPECT_DOUBLE_EQ(view::zoomIn(3.0), 3.0);
  double z = 1.0;
  for (int i = 0; i < 5; ++i) z = view::zoomIn(z);
  for (int i = 0; i < 5; ++i) z = view::zoomOut(z);
  EXPECT_DOUBLE_EQ(z, 1.0);
}

TEST(ViewGeometry, PickAreas) {
  struct Case {
    double x, y;
    view::PickArea area;
  } cases[] = {
      {620, 500, view::PickArea::Layers},   {621, 500, view::PickArea::Samples},
      {121, 301, view::PickArea::Layers},   {120, 500, view::PickArea::None},
      {300, 300, view::PickArea::None},     {300, 1040, view::PickArea::Layers},
      {300, 1041, view::PickArea::None},    {650, 300, view::PickArea::Samples},
      {700, 1040, view::PickArea::Samples}, {701, 500, view::PickArea::None},
      {400, 180, view::PickArea::None},     {650, 250, view::PickArea::None},
      {730, 500, view::PickArea::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(view::pickArea(c.x, c.y), c.area) << c.x << "," << c.y;
}

TEST(ScaleBox, Readings) {
  struct Case {
    const char* text;
    int scale;
    const char* shown;
  } cases[] = {
      {"1：200", 200, "1:200"}, {"1:200", 200, "1:200"}, {"1:150", 150, "1:150"},
      {"1:0", 0, "1:0"},        {"1:", 0, "1:"},         {"200", 0, "200"},
      {"", 0, ""},              {"1: 50", 50, "1: 50"},   {"1:75m", 75, "1:75m"},
      {"1:-5", 0, "1:-5"},      {"1:99999999999999999999", 0, "1:99999999999999999999"},
      {" 1:200", 0, " 1:200"},  {"比1:200", 1, "比1:200"}, {"a：1:200", 0, "a：1:200"},
      {"1：1：300", 1, "1:1:300"},
  };
  for (const Case& c : cases) {
    const ScaleBoxInput in = readScaleBox(c.text);
    EXPECT_EQ(in.scale, c.scale) << c.text;
    EXPECT_EQ(in.ok(), c.scale > 0) << c.text;
    EXPECT_EQ(in.text, c.shown) << c.text;
  }
}

}  // namespace
}  // namespace corvane
