/*
 * Builds the two page geometries, screen and printed sheet, and the printed header's fixed texts,
 * each once on first use and handed out by const reference. It also maps a depth to a vertical
 * position and fits a text between two column lines. The paper profile is largely the screen's
 * offsets scaled by 2.5, e.g. the frame's -140..500 becomes -350..1250, so both draw the same
 * layout at different sizes. writeInColumn may shrink the surface's font for one text and then
 * sets it to the requested size again.
 */
#include "chart/chart_profile.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_layout.h"
#include "chart/text_widths.h"

namespace corvane {

namespace {

ChartProfile makeScreen() {
  ChartProfile p{};
  // The screen page's own geometry, which the view and the click arithmetic use as well.
  p.originX = ChartLayout::originX;
  p.originY = ChartLayout::originY;
  p.pageDepthUnits = ChartLayout::kPageDepthUnits;
  p.unitsPerCm = ChartLayout::kUnitsPerCm;
  p.pageLabelInBox = true;
  p.measuredText = false;
  // 4/3 units per point is the ratio that DrawingSurface::setFontHeight's (height * 3 + 2) / 4
  // undoes.
  p.unitsPerPoint = 4.0f / 3.0f;
  // No margin because measuredText is false: screen texts keep byte-count placing, not measured
  // widths.
  p.textMargin = 0;
  // Offsets in screen units; the column edges match the frame below, e.g. numberColumn -140..-120
  // and recoveryColumn 64..100.
  p.layers = LayerColumnProfile{
      .rowRise = 12, .thinRowGap = 2, .thinRowHeight = 14, .leaderEnd = 5,
      .boundaryLeft = 140, .hatchRight = 64, .descriptionRight = 360,
      .numberX = 141, .elevationX = 111, .bytePlace = 3,
      .depthX = {71, 74, 77}, .thicknessX = {31, 34, 37},
      .recoveryX = 71,
      .numberColumn = {-140, -120}, .elevationColumn = {-120, -80}, .depthColumn = {-80, -40},
      .thicknessColumn = {-40, 0}, .recoveryColumn = {64, 100},
      .descriptionX = 112, .firstLineDrop = 4, .lineStep = 15,
      .overflowRecoveryRise = 13, .slantFrom = 64, .slantTo = 68,
      .hatchInset = 1, .hatchWidth = 63, .hatchHeightLoss = 1,
      .tileWidth = 128, .tileHeightPer = 2, .tileHeightLoss = 1,
      .caveWidth = 6, .caveDepth = 6, .caveStep = 11,
      .sandX = 30, .sandDrop = 5,
      .weatheringX = 28, .weatheringRise = 8, .weatheringWidth = 9, .weatheringHeight = 15};
  // column 360..440 and strengthColumn 440..500 are the frame's vertical lines at 360, 440 and
  // 500.
  p.samples = SampleColumnProfile{
      .smallestGap = 25, .firstGapFromTop = 15, .firstPushedTo = 15, .pushStep = 28,
      .leaderFrom = 360, .leaderTo = 365, .lineFrom = 365, .lineTo = 435,
      .sampleNumberX = 388, .blowCountX = 388, .rangeX = 388, .bytePlace = 2.7f,
      .headRise = 13, .rangeDrop = 2, .strengthX = 450, .strengthRise = 5,
      .column = {360, 440}, .strengthColumn = {440, 500},
      .sampleMark = {47, 4, 53, 4}, .testMark = {12, 4, 20, 4, 16, 4}};
  // The frame of the screen page (canvas 120..760 x 140..1040), relative to (260, 300).
  p.borderRectangle = true;
  // The five outer lines use pen 2, the inner rulings pen 0, the thinnest.
  p.frame = {{2, -140, -160, 500, -160}, {2, -140, 740, 500, 740}, {2, -140, -80, 500, -80},
             {2, -140, -160, -140, 740}, {2, 500, -160, 500, 740}};
  // Full-width rulings at the header rows and at y 0, the top of the depth area.
  for (int y : {-140, -120, -100, 0}) p.frame.push_back({0, -140, y, 500, y});
  // Column lines run from the header's bottom at -80 to the page bottom at 740.
  for (int x : {-120, -80, -40, 0, 64, 360, 440}) p.frame.push_back({0, x, -80, x, 740});
  // The recovery column's right edge starts higher, at -120, than the other column lines.
  p.frame.push_back({0, 100, -120, 100, 740});
  p.frame.push_back({0, -60, -160, -60, -80});
  // Short lines between -120 and -80 separate the header's value boxes.
  for (int x : {20, 160, 240, 300, 380}) p.frame.push_back({0, x, -120, x, -80});
  p.dividerPen = 2;
  p.dividerX1 = 364;
  p.dividerX2 = 436;
  // Both heights are equal, so the screen divider does not show whether the column holds tests.
  p.dividerY[0] = p.dividerY[1] = -40;
  p.legend = ProfileLegend{{-126, 751, -120, 759},
                           {{-40, 751}, {-34, 751}, {-37, 759}},
                           {{-116, 750, 9, false, "：取样位置     ：标贯位置"}}};
  return p;
}

ChartProfile makePaper() {
  ChartProfile p{};
  p.originX = 650;
  p.originY = 780;
  // 1850 is 740 × 2.5, so a sheet holds the same depth as a screen page; 100 units of 0.1 mm make
  // a centimetre.
  p.pageDepthUnits = 1850;
  p.unitsPerCm = 100;
  p.pageLabelInBox = false;
  p.measuredText = true;
  // A point is 25.4 / 72 mm, about 3.53 units of 0.1 mm.
  p.unitsPerPoint = 25.4f / 72.0f * 10.0f;
  // Texts stay 0.6 mm clear of column lines.
  p.textMargin = 6;
  p.layers = LayerColumnProfile{
      .rowRise = 30, .thinRowGap = 5, .thinRowHeight = 35, .leaderEnd = 12,
      .boundaryLeft = 350, .hatchRight = 160, .descriptionRight = 900,
      .numberX = 354, .elevationX = 280, .bytePlace = 7,
      .depthX = {179, 187, 194}, .thicknessX = {79, 92, 94},
      .recoveryX = 177,
      .numberColumn = {-350, -300}, .elevationColumn = {-300, -200}, .depthColumn = {-200, -100},
      .thicknessColumn = {-100, 0}, .recoveryColumn = {160, 250},
      .descriptionX = 270, .firstLineDrop = 10, .lineStep = 41,
      .overflowRecoveryRise = 32, .slantFrom = 160, .slantTo = 170,
      .hatchInset = 2, .hatchWidth = 156, .hatchHeightLoss = 4,
      .tileWidth = 128, .tileHeightPer = 0.8f, .tileHeightLoss = 0,
      .caveWidth = 16, .caveDepth = 15, .caveStep = 28,
      .sandX = 76, .sandDrop = 0,
      .weatheringX = 70, .weatheringRise = 20, .weatheringWidth = 20, .weatheringHeight = 38};
  p.samples = SampleColumnProfile{
      .smallestGap = 70, .firstGapFromTop = 38, .firstPushedTo = 40, .pushStep = 75,
      .leaderFrom = 900, .leaderTo = 910, .lineFrom = 910, .lineTo = 1085,
      .sampleNumberX = 962, .blowCountX = 970, .rangeX = 965, .bytePlace = 7,
      .headRise = 35, .rangeDrop = 5, .strengthX = 1125, .strengthRise = 15,
      .column = {900, 1100}, .strengthColumn = {1100, 1250},
      .sampleMark = {118, 10, 133, 10}, .testMark = {30, 10, 50, 10, 40, 10}};
  // The screen frame at 2.5 times its offsets, in thicker pens; no outline rectangle.
  p.borderRectangle = false;
  // Thicker pens than the screen: 3 for the outline, 2 inside.
  p.frame = {{3, -350, -400, 1250, -400}, {3, -350, 1850, 1250, 1850},
             {3, -350, -200, 1250, -200}, {3, -350, -400, -350, 1850},
             {3, 1250, -400, 1250, 1850}};
  for (int y : {-350, -300, -250, 0}) p.frame.push_back({2, -350, y, 1250, y});
  // Each x is the screen's × 2.5: 64 → 160, 360 → 900, 440 → 1100.
  for (int x : {0, -300, -200, -100, 160, 900, 1100}) p.frame.push_back({2, x, -200, x, 1850});
  p.frame.push_back({2, 250, -300, 250, 1850});
  p.frame.push_back({2, -150, -400, -150, -200});
  // The screen's 20, 160, 240, 300 and 380, each × 2.5.
  for (int x : {50, 400, 600, 750, 950}) p.frame.push_back({2, x, -300, x, -200});
  p.dividerPen = 3;
  p.dividerX1 = 910;
  p.dividerX2 = 1090;
  // Two units (0.2 mm) apart: the divider's height tells whether the column holds tests.
  p.dividerY[0] = -100;
  p.dividerY[1] = -102;
  // Each text follows its mark as on screen: "：取样位置" after the square, "：标贯位置"
  // after the triangle.
  p.legend = ProfileLegend{{-315, 1878, -300, 1898},
                           {{-100, 1878}, {-80, 1878}, {-90, 1898}},
                           {{-290, 1873, 8, false, "：取样位置"}, {-70, 1873, 8, false, "：标贯位置"}}};
  return p;
}

PaperHeader makePaperHeader() {
  PaperHeader h{};
  // A text without column bounds (both 0) is placed at x as given.
  auto t = [&](int x, int y, int pt, const char* text, bool bold = false) {
    h.texts.push_back({x, y, pt, bold, text});
  };
  t(40, -530, 26, "钻芯检测综合柱状图", true);
  t(350, -130, 15, "混凝土/持力层描述", true);
  t(-335, -395, 11, "检测单位");
  t(-335, -345, 11, "工程名称");
  t(-335, -295, 11, "钻芯孔号");
  t(-335, -245, 11, "施工桩长");
  t(65, -295, 11, "设计强度");
  t(65, -245, 11, "设计桩径");
  t(415, -295, 11, "桩顶标高");
  t(415, -245, 11, "钻孔深度");
  t(765, -295, 11, "开孔日期");
  t(765, -245, 11, "终孔日期");
  t(22, -150, 11, "柱状图");
  // The narrow column captions, one character a line.
  const int rows[] = {-190, -155, -120, -85};
  const char* elevation[] = {"层", "底", "标", "高"};
  const char* depth[] = {"层", "底", "深", "度"};
  const char* thickness[] = {"分", "层", "厚", "度"};
  for (int i = 0; i < 4; ++i) t(-270, rows[i], 10, elevation[i]);
  t(-280, -50, 10, "(m)");
  for (int i = 0; i < 4; ++i) t(-170, rows[i], 10, depth[i]);
  t(-180, -50, 10, "(m)");
  for (int i = 0; i < 4; ++i) t(-70, rows[i], 10, thickness[i]);
  t(-80, -50, 10, "(m)");
  const int numberRows[] = {-180, -145, -110, -75};
  const char* number[] = {"分", "层", "序", "号"};
  for (int i = 0; i < 4; ++i) t(-342, numberRows[i], 10, number[i]);
  const char* recovery[] = {"采", "取", "率"};
  for (int i = 0; i < 3; ++i) t(190, numberRows[i], 10, recovery[i]);
  t(180, -70, 10, "(%)");
  // The captions of the sample and strength columns, centred between their lines.
  auto centred = [](int x, int y, const char* text, int left, int right) {
    return ProfileText{x, y, 10, false, text, left, right};
  };
  h.texts.push_back(centred(940, -90, "深度(m)", 900, 1100));
  h.texts.push_back(centred(1107, -180, "抗压强度", 1100, 1250));
  h.texts.push_back(centred(1123, -135, "代表值", 1100, 1250));
  h.texts.push_back(centred(1133, -90, "(MPa)", 1100, 1250));
  h.sampleCaptionWithTests = {centred(932, -180, "芯样编号", 900, 1100),
                              centred(915, -145, "或标贯击数", 900, 1100)};
  h.sampleCaptionWithout = {centred(932, -145, "芯样编号", 900, 1100)};
  // Each right is the next line the value must end before, e.g. ZXKH at 50, the short line at x
  // 50.
  h.values = {{"JCDW", -135, -392, 1250}, {"GCMC", -135, -342, 1250}, {"ZXKH", -135, -292, 50},
              {"SGZC", -135, -242, 50},   {"SJQD", 265, -292, 400},   {"SJZJ", 265, -242, 400},
              {"ZDBG", 615, -292, 750},   {"ZKSD19", 615, -242, 750}, {"KKRQ", 965, -292, 1250},
              {"ZKRQ", 965, -242, 1250}};
  h.valuePoints = 10;
  h.scaleLeft = 0;
  h.scaleRight = 160;
  h.scaleY = -90;
  h.scalePoints = 11;
  h.compilerX = 380;
  h.reviewerX = 800;
  h.footerY = 1875;
  h.footerPoints = 11;
  h.compilerRight = 780;
  h.reviewerRight = 1250;
  h.labelLeft = -350;
  h.labelRight = 1250;
  h.labelY = -435;
  h.labelPoints = 8;
  h.numberX = 1200;
  h.numberY = 1920;
  return h;
}

}  // namespace

// Function-local static: initialised once even with concurrent first calls, and the reference
// stays valid.
const ChartProfile& screenProfile() {
  static const ChartProfile p = makeScreen();
  return p;
}

const ChartProfile& paperProfile() {
  static const ChartProfile p = makePaper();
  return p;
}

const PaperHeader& paperHeader() {
  static const PaperHeader h = makePaperHeader();
  return h;
}

float profileDepthPosition(const ChartProfile& profile, float depth, int scale) {
  // Paper, depth 10 m, scale 0: 10 × 100 / 100 × 100 = 1000 units, so the position is 780 + 1000 =
  // 1780.
  const float units = depth * 100.0f / static_cast<float>(effectiveScale(scale)) * profile.unitsPerCm;
  return profile.originY + units;
}

float profileTextWidth(const ChartProfile& profile, const std::string& text, int points, bool bold) {
  // textEms gives the width in ems; e.g. 2 ems at 10 points on paper is 2 × 10 × 3.53 ≈ 70.6
  // units.
  return static_cast<float>(textEms(text, bold) * points * profile.unitsPerPoint);
}

void writeInColumn(DrawingSurface& s, const ChartProfile& pr, int points, bool bold, float left,
                   float right, TextAlign align, float y, const std::string& text) {
  if (text.empty()) return;
  // room can be zero or negative when the column is narrower than both margins.
  const float room = right - left - 2 * pr.textMargin;
  const double ems = textEms(text, bold);
  const float full = static_cast<float>(points) * pr.unitsPerPoint;
  float size = full;
  // Paper, 10 points, column 900..1100: full ≈ 35.28 and room 188; a 6-em text needs 211.7, so the
  // height becomes floor(188 / 6) = 31.
  if (ems * full > room) {
    // The largest whole height that fits, kept on the line's baseline.
    const int height = std::max(1, static_cast<int>(std::floor(std::max(0.0f, room) / ems)));
    size = static_cast<float>(height);
    s.setFontHeight(height, bold);
    // The smaller text moves down by (full - size) × 0.86, e.g. (35.28 - 31) × 0.86 ≈ 3.7 units,
    // keeping the baseline.
    y += static_cast<float>((full - size) * kTextBaselineDrop);
  }
  const float width = static_cast<float>(ems * size);
  float x = left + pr.textMargin;
  // max keeps a text wider than the room starting at the left margin instead of left of it.
  if (align == TextAlign::Centre) x = std::max(x, (left + right - width) / 2);
  else if (align == TextAlign::Right) x = std::max(x, right - pr.textMargin - width);
  // Cut toward the room: a text placed by a fraction never reaches past it.
  // A depth from a damaged file may put the line far off the page: clamped, never UB.
  s.writeAt(pageUnit(std::ceil(x)), pageUnit(y), text);
  // The font is reset with setFont(points, bold), and only when it was shrunk.
  if (size != full) s.setFont(points, bold);
}

}  // namespace corvane
