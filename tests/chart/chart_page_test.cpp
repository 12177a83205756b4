// Golden tests of the log page on the recording surface: exact coordinates and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/chart_layout.h"
#include "chart/layer_column.h"
#include "chart/sample_column.h"
#include "chart_fixture.h"
#include "records/current_hole.h"

namespace corvane::test {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(PageUnit, CutsTowardZeroAndHoldsDepthsBeyondAnyPage) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    int unit;
  } cases[] = {{12.9f, 12},         {-12.9f, -12},         {0.0f, 0},
               {inf, INT_MAX},      {-inf, INT_MIN},       {3e38f, INT_MAX},
               {-3e38f, INT_MIN},   {std::nanf(""), 0},    {2147483520.0f, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(pageUnit(c.v), c.unit) << c.v;
}

TEST(SplitDescription, LinesOf36BytesWithKinsokuAndBreaks) {
  const std::string a36 = repeat("a", 36);
  const std::string a35 = repeat("a", 35);
  const std::string a34 = repeat("a", 34);
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"短描述", {"短描述"}},
      // 36 bytes then a full-width comma: the comma stays (38 bytes).
      {a36 + "，后文", {a36 + "，", "后文"}},
      // 36 bytes then an ASCII closing sign: it stays (37 bytes).
      {a36 + ",x", {a36 + ",", "x"}},
      // 36 bytes then an ordinary character: the line ends at 36.
      {a36 + "b", {a36, "b"}},
      // The 36th byte is the lead byte of 中: 35 bytes, 中 begins the next line.
      {a35 + "中文", {a35, "中文"}},
      // ... unless the straddling character is a closing sign (37 bytes).
      {a35 + "。后", {a35 + "。", "后"}},
      // 18 Chinese characters fill a line exactly.
      {repeat("岩", 18) + "石", {repeat("岩", 18), "石"}},
      {a34 + "中文", {a34 + "中", "文"}},
      // CR LF, lone CR and lone LF end a line; two breaks give an empty line.
      {"第一行\r\n第二行", {"第一行", "第二行"}},
      {"一\r\r\n二\n三", {"一", "", "二", "三"}},
      {"尾\r\n", {"尾"}},
      // A tab counts one byte and never breaks.
      {"a\tb", {"a\tb"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitDescription(c.text), c.lines) << c.text;
}

TEST(SplitDescription, ToTheWidthOfTheFace) {
  // Chinese characters are one em, "0" 0.557, "W" 1.053 (text_widths).
  struct Case {
    std::string text;
    double ems;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 17, {}},
      {repeat("岩", 18), 17.6, {repeat("岩", 17), "岩"}},
      {repeat("岩", 17), 17.0, {repeat("岩", 17)}},
      // Narrow Latin text takes more characters a line than the byte count gave it;
      // wide letters fewer.
      {repeat("0", 31), 17.6, {repeat("0", 31)}},
      {repeat("0", 32), 17.6, {repeat("0", 31), "0"}},
      {repeat("W", 18), 17.6, {repeat("W", 16), "WW"}},
      // A closing sign that does not fit takes the character before it along.
      {repeat("岩", 17) + "，后", 17.6, {repeat("岩", 16), "岩，后"}},
      {repeat("岩", 17) + ")", 17.2, {repeat("岩", 16), "岩)"}},
      // Breaks as on screen.
      {"一\r\r\n二\n三", 17, {"一", "", "二", "三"}},
      {"尾\r\n", 17, {"尾"}},
      // A character wider than the line still stands alone on it.
      {"岩岩", 0.5, {"岩", "岩"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitDescriptionToWidth(c.text, c.ems), c.lines) << c.text;
}

TEST(LayerNames, SandCodeAndWeathering) {
  const std::pair<const char*, const char*> codes[] = {
      {"粉细砂", "fx"}, {"中粗砂", "zc"}, {"粉砂", "f"}, {"细砂", "x"}, {"中砂", "z"},
      {"粗砂", "c"},   {"砾砂", "l"},   {"砂", ""},    {"砂岩", ""},  {"", ""}};
  for (const auto& [name, code] : codes) EXPECT_EQ(sandCodeOf(name), code) << name;
  EXPECT_EQ(weatheringFileOf("中风化"), "中风化");
  EXPECT_EQ(weatheringFileOf("桩身"), "");
  EXPECT_EQ(weatheringFileOf("中风化 "), "");
}

TEST(ChartPage, NothingIsDrawnWithoutAProject) {
  ChartFixture f;
  const auto id = f.addHole({});
  f.project->closeProject();
  int page = 1;
  const ChartPage p = f.draw(id, page);
  EXPECT_FALSE(p.drawn);
  EXPECT_TRUE(f.surface.calls().empty());
}

TEST(ChartPage, FrameLegendHeaderAndCaptions) {
  ChartFixture f;
  const auto id = f.addHole({.number = "ZK1", .scale = 0, .depth = 5});
  f.addLayer("ZK1", "1", 5, "混凝土：灰色");
  int page = 1;
  const ChartPage p = f.draw(id, page);
  ASSERT_TRUE(p.drawn);
  const auto& calls = f.surface.calls();
  EXPECT_EQ(calls.front().str(), "clear(0,0,840,1188)");
  EXPECT_TRUE(f.surface.has("drawRectangle(0,0,840,1188)"));
  EXPECT_TRUE(f.surface.has("drawLine(624,260,696,260)"));
  EXPECT_TRUE(f.surface.has("drawLine(360,180,360,1040)"));
  EXPECT_TRUE(f.surface.has("drawPolygon(220,1051,226,1051,223,1059)"));
  EXPECT_TRUE(f.surface.has("writeAt(144,1050,\"：取样位置     ：标贯位置\")"));
  // A hole with scale 0 shows 1:100 and is drawn at 1:100 (5 m = 200 units).
  EXPECT_EQ(p.value("BL"), "1:100");
  EXPECT_TRUE(f.surface.has("writeAt(265,265,\"1:100\")"));
  EXPECT_TRUE(f.surface.has("drawLine(120,500,324,500)"));
  // Header values in their boxes, numbers with two decimals and "m".
  EXPECT_EQ(p.value("SGZC"), "25.50m");
  EXPECT_EQ(p.value("SJZJ"), "1.2m");
  EXPECT_EQ(p.value("ZDBG"), "100.00m");
  EXPECT_EQ(p.value("ZKSD19"), "5.00m");
  EXPECT_TRUE(f.surface.has("writeAt(203,143,\"某检测中心\")"));
  // The title, bold, centred in its box.
  ASSERT_EQ(f.surface.writesOf("钻芯检测综合柱状图").size(), 1u);
  const DrawCall title = f.surface.writesOf("钻芯检测综合柱状图")[0];
  EXPECT_EQ(title.args, (std::vector<int>{118 + (643 - 315) / 2, 91}));
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.fontHeight, 35);
  // Narrow captions stand one or two characters a line.
  EXPECT_TRUE(f.surface.has("writeAt(154,225,\"层\")"));
  EXPECT_TRUE(f.surface.has("writeAt(151,281,\"(m)\")"));
  // Without penetration tests the sample caption is pushed onto its second line.
  EXPECT_EQ(p.value("BQ21"), "           芯样编号");
  EXPECT_TRUE(f.surface.has("writeAt(630,243,\"芯样编号\")"));
  EXPECT_TRUE(f.surface.writesOf("或标贯击数").empty());
}

TEST(ChartPage, ScreenLeavesValueBoxesToTheWindow) {
  ChartFixture f;
  const auto id = f.addHole({});
  int page = 1;
  const ChartPage p = f.draw(id, page, false);
  EXPECT_EQ(p.value("JCDW"), "某检测中心");
  EXPECT_TRUE(f.surface.writesOf("某检测中心").empty());
  EXPECT_EQ(f.surface.writesOf("检测单位").size(), 1u);
  const TextBox* box = headerBox("JCDW");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->x, 203);
  EXPECT_EQ(box->charHeight, 14);
  EXPECT_TRUE(box->editable);
  EXPECT_FALSE(headerBox("ZKSD19")->editable);
}

TEST(ChartPage, CaptionWithPenetrationTests) {
  ChartFixture f;
  const auto id = f.addHole({});
  f.addSample("ZK1", "标贯", 1, 1.3f, "", nullptr, 12);
  int page = 1;
  const ChartPage p = f.draw(id, page);
  EXPECT_EQ(p.value("BQ21"), "芯样编号 或标贯击数");
  EXPECT_TRUE(f.surface.has("writeAt(630,229,\"芯样编号\")"));
  EXPECT_TRUE(f.surface.has("writeAt(623,243,\"或标贯击数\")"));
}

TEST(ChartPage, PageLabelCountsThePagesOfEarlierHoles) {
  ChartFixture f;
  // Three pages each (40 m and 50 m at 1:100); the stored YS is not what counts.
  f.addHole({.number = "A", .sx = 1, .ys = 1, .depth = 40});
  const auto id = f.addHole({.number = "B", .sx = 2, .ys = 7, .depth = 50});
  f.addHole({.number = "C", .sx = 3, .ys = 0, .depth = 40});
  f.addLayer("B", "1", 50, "");
  int page = 2;
  const ChartPage p = f.draw(id, page);
  EXPECT_EQ(p.pageLabel, "第5页(本孔2/3)，共9页");
  // Right-aligned in BQ25 (575, 125, 183 x 13) at character height 12: 21 bytes, 126 units.
  EXPECT_TRUE(f.surface.has("writeAt(632,125,\"第5页(本孔2/3)，共9页\")"));
  EXPECT_EQ(f.surface.writesOf(p.pageLabel)[0].fontHeight, 12);
}

TEST(ChartPage, PageBeyondTheLayersStepsBack) {
  ChartFixture f;
  const auto id = f.addHole({.ys = 2, .depth = 20});
  f.addLayer("ZK1", "1", 20, "");
  int page = 5;
  const ChartPage p = f.draw(id, page);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(p.currentPage, 2);
  EXPECT_EQ(p.pageLabel, "第2页(本孔2/2)，共2页");
  // The label is written once, for the page shown.
  EXPECT_EQ(f.surface.callsOf("writeAt").size() -
                f.surface.writesOf("第2页(本孔2/2)，共2页").size(),
            f.surface.callsOf("writeAt").size() - 1);
  // Page 2 shows the layer's last 1.5 m: boundary at 300 + 800 - 740.
  EXPECT_TRUE(f.surface.has("drawLine(120,360,324,360)"));
}

TEST(ChartPage, AHoleWithoutLayersDrawsLabelAndSamples) {
  ChartFixture f;
  const auto id = f.addHole({});
  f.addSample("ZK1", "砼样", 1, 1.5f, "1-1", "30.2");
  int page = 1;
  const ChartPage p = f.draw(id, page);
  EXPECT_EQ(page, 1);
  // No depth: the hole's one page, counted in the total, whatever YS holds.
  EXPECT_EQ(p.pageLabel, "第1页(本孔1/1)，共1页");
  EXPECT_EQ(f.surface.callsOf("drawImage").size(), 0u);
  EXPECT_EQ(f.surface.writesOf("30.2").size(), 1u);
}

TEST(LayerColumn, NumberRowTextsAndBoundary) {
  ChartFixture f;
  const auto id = f.addHole({.top = 12.5f});
  f.addLayer("ZK1", "1", 2.5f, "混凝土：灰色", "98");
  f.addLayer("ZK1", "12", 12.25f, "中风化泥质粉砂岩：紫红色", "100");
  int page = 1;
  f.draw(id, page);
  // Layer 1: b = 400, row at 388.
  EXPECT_TRUE(f.surface.has("drawLine(120,400,324,400)"));
  EXPECT_TRUE(f.surface.has("writeAt(128,388,\"1\")"));
  EXPECT_TRUE(f.surface.has("writeAt(146,388,\"10.00\")"));
  EXPECT_TRUE(f.surface.has("writeAt(189,388,\"2.50\")"));
  EXPECT_TRUE(f.surface.has("writeAt(229,388,\"2.50\")"));
  EXPECT_TRUE(f.surface.has("writeAt(337,388,\"98\")"));
  EXPECT_TRUE(f.surface.has("drawLine(324,400,620,400)"));
  // Layer 2: b = 790; depth and thickness of two integer digits move 3 left; a negative
  // elevation is written as it is.
  EXPECT_TRUE(f.surface.has("writeAt(125,778,\"12\")"));
  EXPECT_TRUE(f.surface.has("writeAt(149,778,\"0.25\")"));
  EXPECT_TRUE(f.surface.has("writeAt(186,778,\"12.25\")"));
  EXPECT_TRUE(f.surface.has("writeAt(229,778,\"9.75\")"));
  EXPECT_TRUE(f.surface.has("writeAt(334,778,\"100\")"));
  // Descriptions start 4 under the layer top, at x 372, in 10 points.
  const auto d1 = f.surface.writesOf("混凝土：灰色");
  ASSERT_EQ(d1.size(), 1u);
  EXPECT_EQ(d1[0].args, (std::vector<int>{372, 304}));
  EXPECT_EQ(d1[0].fontPoints, 10);
  EXPECT_EQ(f.surface.writesOf("中风化泥质粉砂岩：紫红色")[0].args, (std::vector<int>{372, 404}));
}

TEST(ChartPage, ColumnCaptionsDoNotOverlap) {
  // The captions over the columns (and the scale box among them) share one band of the
  // header; each keeps its own rectangle on screen, PNG, SVG and paper alike.
  std::vector<const TextBox*> band;
  for (const TextBox& b : headerBoxes())
    if (b.y >= 220 && b.y < 300) band.push_back(&b);
  ASSERT_GE(band.size(), 10u);
  for (std::size_t i = 0; i < band.size(); ++i)
    for (std::size_t j = i + 1; j < band.size(); ++j) {
      const TextBox& a = *band[i];
      const TextBox& b = *band[j];
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                         a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << a.name << " and " << b.name;
    }
}

TEST(LayerColumn, ComputedNumbersRoundTheirDecimalValue) {
  // Thickness and elevation are differences of typed values: 17.8 − 12.465 is 5.335 and
  // shows 5.34, 3 − 12.465 is −9.465 and shows −9.47, never the single-precision result
  // just below the half. Stored values round the same way.
  ChartFixture f;
  const auto id = f.addHole({.top = 3.0f});
  f.addLayer("ZK1", "1", 12.465f, "砂岩");
  f.addLayer("ZK1", "2", 17.8f, "砂岩");
  f.addSample("ZK1", "岩样", 5.255f, 5.635f, "1-1", "41.65");
  int page = 1;
  f.draw(id, page);
  const std::pair<const char*, std::size_t> shown[] = {
      {"-9.47", 1}, {"12.47", 2}, {"17.80", 1}, {"5.34", 1}, {"-14.80", 1},
      {"5.26～5.64", 1}, {"41.7", 1},
      {"-9.46", 0}, {"12.46", 0}, {"5.33", 0}, {"5.25～5.63", 0}, {"41.6", 0}};
  for (const auto& [text, times] : shown) EXPECT_EQ(f.surface.writesOf(text).size(), times) << text;
}

TEST(LayerColumn, ThicknessStandsWhereItsShownValueBelongs) {
  // 16.05 - 6.05 in single precision is just under 10; the 10.00 shown stands with the
  // two-digit thicknesses at 260 - 34, not 3 units to the right.
  ChartFixture f;
  const auto id = f.addHole({.top = 20.0f});
  f.addLayer("ZK1", "1", 6.05f, "砂岩");
  f.addLayer("ZK1", "2", 16.05f, "砂岩");
  int page = 1;
  f.draw(id, page);
  const auto shown = f.surface.writesOf("10.00");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].args.at(0), 226);
}

TEST(LayerColumn, ThinLayersStackTheirRowsWithLeaders) {
  ChartFixture f;
  const auto id = f.addHole({});
  f.addLayer("ZK1", "1", 0.1f, "");
  f.addLayer("ZK1", "2", 0.2f, "");
  f.addLayer("ZK1", "3", 0.4f, "");
  int page = 1;
  f.draw(id, page);
  // 0.1 m at 1:100 is 4 units: rows 14 apart, each tied to its boundary by a leader.
  EXPECT_TRUE(f.surface.has("writeAt(128,302,\"1\")"));
  EXPECT_TRUE(f.surface.has("drawLine(120,314,255,314)"));
  EXPECT_TRUE(f.surface.has("drawLine(255,314,260,304)"));
  EXPECT_TRUE(f.surface.has("drawLine(260,304,324,304)"));
  EXPECT_TRUE(f.surface.has("writeAt(128,316,\"2\")"));
  EXPECT_TRUE(f.surface.has("drawLine(120,328,255,328)"));
  EXPECT_TRUE(f.surface.has("drawLine(255,328,260,308)"));
  // A 0.2 m layer (b = 316) under a row that already reaches 328: its row 2 under it.
  EXPECT_TRUE(f.surface.has("writeAt(128,330,\"3\")"));
  EXPECT_TRUE(f.surface.has("drawLine(255,342,260,316)"));
  EXPECT_FALSE(f.surface.has("drawLine(120,316,324,316)"));
}

TEST(LayerColumn, LongDescriptionOverflowsWithSlantedEdge) {
  ChartFixture f;
  const auto id = f.addHole({.depth = 18});
  f.addLayer("ZK1", "1", 17.5f, "混凝土：灰色");
  // Five lines from 1004 on: the text runs past the layer, the frame and the page.
  const std::string text = repeat("岩", 18 * 4) + "尾";
  f.addLayer("ZK1", "2", 18.0f, text, "85");
  int page = 1;
  f.draw(id, page);
  for (int y : {1004, 1019, 1034, 1049, 1064})
    EXPECT_EQ(std::count_if(f.surface.calls().begin(), f.surface.calls().end(),
                            [&](const DrawCall& c) {
                              return c.op == "writeAt" && c.args == std::vector<int>{372, y};
                            }),
              1)
        << y;
  // textY ends at 1079: recovery 13 above it, lower edge slanted from the boundary.
  EXPECT_TRUE(f.surface.has("writeAt(337,1066,\"85\")"));
  EXPECT_TRUE(f.surface.has("drawLine(324,1020,328,1079)"));
  EXPECT_TRUE(f.surface.has("drawLine(328,1079,620,1079)"));
  // Nothing of it moves to the next page.
  page = 2;
  f.draw(id, page);
  EXPECT_EQ(page, 1);
}

TEST(LayerColumn, DescriptionAfterAnOverflowContinuesBelowIt) {
  ChartFixture f;
  const auto id = f.addHole({});
  f.addLayer("ZK1", "1", 0.5f, repeat("岩", 40), "90");  // 3 lines: textY 304 -> 349, b = 320
  f.addLayer("ZK1", "2", 5.0f, "第二层", "90");
  int page = 1;
  f.draw(id, page);
  EXPECT_EQ(f.surface.writesOf("第二层")[0].args, (std::vector<int>{372, 353}));
  EXPECT_TRUE(f.surface.has("drawLine(324,500,620,500)"));
}

TEST(LayerColumn, HatchTiledAndScaledIntoTheColumn) {
  ChartFixture f;
  f.patterns.patterns["砂岩"] = FakeCodec::picture(4, 4);
  const auto id = f.addHole({});
  f.addLayer("ZK1", "1", 2.0f, "砂岩：灰色", "90", "砂岩");
  f.addLayer("ZK1", "2", 3.0f, "无花纹", "90", "没有的花纹");
  int page = 1;
  f.draw(id, page);
  const auto images = f.surface.callsOf("drawImage");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].args, (std::vector<int>{261, 301, 63, 79}));
  EXPECT_EQ(images[0].imageWidth, 128);
  EXPECT_EQ(images[0].imageHeight, 158);
  const Image tiled = makeTiledImage(f.codec.decode(FakeCodec::picture(4, 4)), 128, 158);
  RecordingSurface expect;
  expect.drawImage(tiled, 0, 0, 1, 1);
  EXPECT_EQ(images[0].imageSum, expect.calls()[0].imageSum);
  // A missing pattern leaves the rectangle white.
  EXPECT_EQ(images[1].args, (std::vector<int>{261, 381, 63, 39}));
  RecordingSurface white;
  white.drawImage(makeTiledImage(Image{}, 128, 78), 0, 0, 1, 1);
  EXPECT_EQ(images[1].imageSum, white.calls()[0].imageSum);
}

TEST(LayerColumn, SandCodesKarstAndWeatheringSymbols) {
  ChartFixture f;
  f.patterns.symbols["中风化"] = FakeCodec::picture(9, 15);
  const auto id = f.addHole({});
  f.addLayer("ZK1", "1", 1.0f, "粉细砂：灰色");            // t 300, b 340
  f.addLayer("ZK1", "2", 2.0f, "粉砂：黄色");              // b 380
  f.addLayer("ZK1", "3", 3.0f, "粘土：硬塑");              // no code
  f.addLayer("ZK1", "4", 4.0f, "溶洞：半充填", "", "", "强风化");  // b 460; symbol file missing
  f.addLayer("ZK1", "5", 5.0f, "泥质粉砂岩：紫红色", "", "", "中风化");  // b 500
  f.addLayer("ZK1", "6", 6.0f, "混凝土：完整", "", "", "桩身");
  int page = 1;
  f.draw(id, page);
  EXPECT_TRUE(f.surface.has("writeAt(290,315,\"fx\")"));
  EXPECT_TRUE(f.surface.has("writeAt(290,355,\"f\")"));
  const auto polys = f.surface.callsOf("drawPolygon");
  // Legend triangle, then six pairs for the karst cave.
  ASSERT_EQ(polys.size(), 13u);
  EXPECT_EQ(polys[1].args, (std::vector<int>{262, 420, 268, 420, 265, 426}));
  EXPECT_EQ(polys[2].args, (std::vector<int>{262, 460, 268, 460, 265, 454}));
  EXPECT_EQ(polys[12].args, (std::vector<int>{317, 460, 323, 460, 320, 454}));
  EXPECT_EQ(polys[1].brush, BrushColor::Black);
  const auto symbols = f.surface.callsOf("copyImageRegion");
  ASSERT_EQ(symbols.size(), 2u);
  // Missing 强风化.gif: an empty picture, drawn as a white patch.
  EXPECT_EQ(symbols[0].args, (std::vector<int>{0, 0, 9, 15, 288, 432}));
  EXPECT_EQ(symbols[0].imageWidth, 0);
  // 中风化.gif, its top-left 9 x 15 at the middle of the layer.
  EXPECT_EQ(symbols[1].args, (std::vector<int>{0, 0, 9, 15, 288, 472}));
  EXPECT_EQ(symbols[1].imageWidth, 9);
  EXPECT_EQ(f.surface.callsOf("brushWhite").back().str(), "brushWhite()");
}

TEST(LayerColumn, TailContinuesOnTheNextPage) {
  ChartFixture f;
  f.patterns.patterns["砼"] = FakeCodec::picture(2, 2);
  const auto id = f.addHole({.ys = 2, .depth = 25});
  f.addLayer("ZK1", "1", 10.0f, "混凝土：灰色", "98", "砼");
  f.addLayer("ZK1", "2", 25.0f, "粉细砂：灰色", "90", "砼");
  int page = 1;
  f.draw(id, page);
  // Page 1: layer 2 from 700 to the page bottom, hatch and marks only.
  auto images = f.surface.callsOf("drawImage");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1].args, (std::vector<int>{261, 701, 63, 339}));
  EXPECT_TRUE(f.surface.has("writeAt(290,865,\"fx\")"));
  EXPECT_TRUE(f.surface.writesOf("粉细砂：灰色").empty());
  // Page 2: the layer ends at 1300 - 740 = 560, drawn from the page top.
  page = 2;
  f.draw(id, page);
  images = f.surface.callsOf("drawImage");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].args, (std::vector<int>{261, 301, 63, 259}));
  EXPECT_TRUE(f.surface.has("writeAt(186,548,\"25.00\")"));
  EXPECT_TRUE(f.surface.has("writeAt(226,548,\"15.00\")"));
  EXPECT_EQ(f.surface.writesOf("粉细砂：灰色")[0].args, (std::vector<int>{372, 304}));
}

TEST(SampleColumn, LabelsPushedDownWithLeaders) {
  ChartFixture f;
  const auto id = f.addHole({});
  // Middle 5 units under the page top: the label moves to Y + 15 with a leader.
  f.addSample("ZK1", "砼样", 0.1f, 0.15f, "1-1", "35.6");
  // Three middles 10 units apart at 500, 510, 520.
  f.addSample("ZK1", "砼样", 4.9f, 5.1f, "1-2", "33.1");
  f.addSample("ZK1", "砼样", 5.2f, 5.3f, "1-3", "31");
  f.addSample("ZK1", "岩样", 5.45f, 5.55f, "2-1", nullptr);
  int page = 1;
  f.draw(id, page);
  EXPECT_TRUE(f.surface.has("drawLine(620,305,625,315)"));
  EXPECT_TRUE(f.surface.has("drawLine(625,315,695,315)"));
  EXPECT_TRUE(f.surface.has("writeAt(650,302,\"1-1\")"));
  EXPECT_TRUE(f.surface.has("writeAt(631,317,\"0.10～0.15\")"));
  EXPECT_TRUE(f.surface.has("writeAt(710,310,\"35.6\")"));
  EXPECT_TRUE(f.surface.has("drawRectangle(307,301,313,309)"));
  // m1 = 500: no push (gap 185); then 528 and 556 with leaders from their marks.
  EXPECT_TRUE(f.surface.has("drawLine(625,500,695,500)"));
  EXPECT_FALSE(f.surface.has("drawLine(620,500,625,500)"));
  EXPECT_TRUE(f.surface.has("drawLine(620,510,625,528)"));
  EXPECT_TRUE(f.surface.has("drawLine(625,528,695,528)"));
  EXPECT_TRUE(f.surface.has("drawLine(620,520,625,556)"));
  EXPECT_TRUE(f.surface.has("drawLine(625,556,695,556)"));
  // Strengths with one decimal; a sample without strength shows 0.0.
  EXPECT_TRUE(f.surface.has("writeAt(710,523,\"31.0\")"));
  EXPECT_TRUE(f.surface.has("writeAt(710,551,\"0.0\")"));
  EXPECT_EQ(f.surface.calls().back().str(), "brushWhite()");
}

TEST(SampleColumn, PenetrationTestShowsBlowsAndTriangle) {
  ChartFixture f;
  const auto id = f.addHole({});
  f.addSample("ZK1", "标贯", 3.0f, 3.3f, "", nullptr, 12);
  int page = 1;
  f.draw(id, page);
  // m = 300 + 3.15 x 40 = 426.
  EXPECT_TRUE(f.surface.has("writeAt(648,413,\"12击\")"));
  EXPECT_TRUE(f.surface.has("writeAt(631,428,\"3.00～3.30\")"));
  EXPECT_TRUE(f.surface.has("drawPolygon(272,422,280,422,276,430)"));
  EXPECT_TRUE(f.surface.writesOf("0.0").empty());
}

TEST(SampleColumn, PageBottomBelongsToThePageAbove) {
  ChartFixture f;
  const auto id = f.addHole({.ys = 2, .depth = 30});
  f.addLayer("ZK1", "1", 30.0f, "");
  // Middle at 18.5 m: exactly the bottom of page 1 and the top of page 2.
  f.addSample("ZK1", "砼样", 18.4f, 18.6f, "9", "40");
  f.addSample("ZK1", "砼样", 19.0f, 19.2f, "10", "41");
  int page = 1;
  f.draw(id, page);
  EXPECT_TRUE(f.surface.has("drawRectangle(307,1036,313,1044)"));
  EXPECT_TRUE(f.surface.has("writeAt(656,1027,\"9\")"));
  EXPECT_TRUE(f.surface.writesOf("10").empty());
  page = 2;
  f.draw(id, page);
  EXPECT_TRUE(f.surface.writesOf("9").empty());
  // The first record on page 2 (m = 324 after the shift) is measured from the page top:
  // gap 39, not pushed.
  EXPECT_TRUE(f.surface.has("drawLine(625,324,695,324)"));
  EXPECT_FALSE(f.surface.has("drawLine(620,324,625,339)"));
  EXPECT_TRUE(f.surface.has("drawRectangle(307,320,313,328)"));
}

}  // namespace
}  // namespace corvane::test
