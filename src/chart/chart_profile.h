#pragma once
// The two sizes of the log page as data: the screen page (840 x 1188 units of 0.25 mm)
// and the printed A4 sheet (units of 0.1 mm). One layer column, one sample column and one
// header drawer read every offset from here, so paper and screen cannot drift apart in
// what they draw, only in where and how large.
#include <string>
#include <vector>

#include "chart/drawing_surface.h"

namespace corvane {

// A frame line, relative to the page origin.
struct ProfileLine {
  int penWidth = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A fixed text of the printed header, relative to the origin. A text with a column
// (centreRight above centreLeft) stands centred between those column lines by its width.
struct ProfileText {
  int x = 0, y = 0;
  int points = 10;
  bool bold = false;
  std::string text;
  int centreLeft = 0, centreRight = 0;
};

// A hole value written by the printed header: the text of a value box (JCDW, GCMC, ...)
// at a place relative to the origin, ending before the line at `right`.
struct ProfileValue {
  std::string box;
  int x = 0, y = 0;
  int right = 0;
};

struct ProfileLegend {
  int rect[4] = {0, 0, 0, 0};           // the sample mark, filled black
  SurfacePoint triangle[3];             // the penetration-test mark, filled black
  // Its texts: on paper each names the mark it follows, so that the face's own widths
  // cannot move a text under the other mark.
  std::vector<ProfileText> texts;
};

// Offsets of the layer column (relative to the origin X, the row or the layer's edges).
struct LayerColumnProfile {
  float rowRise;          // number row: b - rowRise
  float thinRowGap;       // row of a thin layer: previous row bottom + gap ...
  float thinRowHeight;    // ... and the row bottom grows by this
  float leaderEnd;        // the leader of a thin layer bends at X - leaderEnd
  float boundaryLeft;     // boundary line from X - boundaryLeft
  float hatchRight;       // ... to X + hatchRight (the hatch column's right edge)
  float descriptionRight; // lower edge of the description reaches X + descriptionRight
  float numberX, elevationX, bytePlace;  // X - numberX + (4 - n) x bytePlace
  float depthX[3];        // depth under 10, under 100, else: X - depthX[k]
  float thicknessX[3];
  float recoveryX;        // X + recoveryX + (4 - n) x bytePlace
  // The columns of the number row (left and right line, from X), in which a measured
  // profile centres its texts.
  float numberColumn[2], elevationColumn[2], depthColumn[2], thicknessColumn[2];
  float recoveryColumn[2];
  float descriptionX;     // X + descriptionX
  float firstLineDrop;    // first line at t + drop; after an overflow textY + drop
  float lineStep;
  float overflowRecoveryRise;  // recovery at textY - rise after an overflow
  float slantFrom, slantTo;    // slanted lower edge from X + from to X + to
  // Hatch rectangle (X + inset, t + inset), width, and height b - t - heightLoss.
  float hatchInset;
  int hatchWidth;
  float hatchHeightLoss;
  int tileWidth;
  float tileHeightPer;    // tiling height = tileHeightPer x (b - t - tileHeightLoss)
  float tileHeightLoss;
  // Karst-cave triangles: width, depth, step, six pairs from X + 2.
  float caveWidth, caveDepth, caveStep;
  float sandX, sandDrop;  // sand code at (X + sandX, (t + b) / 2 - sandDrop)
  // Weathering symbol: its 9 x 15 corner drawn w x h at (X + x, (t + b) / 2 - rise).
  float weatheringX, weatheringRise;
  int weatheringWidth, weatheringHeight;
};

struct SampleColumnProfile {
  float smallestGap;      // labels closer than this are pushed
  float firstGapFromTop;  // gap of the first label: labelY - Y + this
  float firstPushedTo;    // first pushed label: Y + this
  float pushStep;         // pushed label: previous + this
  float leaderFrom, leaderTo;       // X + ...
  float lineFrom, lineTo;           // X + ...
  float sampleNumberX, blowCountX, rangeX, bytePlace;  // X + x + (4 - n) x bytePlace
  float headRise;         // number or blow count at label - rise
  float rangeDrop;        // range at label + drop
  float strengthX, strengthRise;
  // The label column and the strength column (lines, from X) for measured placing.
  float column[2], strengthColumn[2];
  float sampleMark[4];    // (X + a, m - b) to (X + c, m + d)
  float testMark[6];      // (X + a, m - b), (X + c, m - d), (X + e, m + f)
};

struct ChartProfile {
  float originX;
  float originY;
  float pageDepthUnits;  // depth one page holds
  float unitsPerCm;      // a metre at 1:scale is 100 / scale x unitsPerCm units
  // The screen writes its page label into its box; paper numbers its sheets in the header.
  bool pageLabelInBox;
  // Paper places and wraps its texts by the face's own widths (text_widths.h) inside their
  // columns, textMargin clear of the lines, so that no text crosses a column line; the
  // screen keeps the byte-count placing it was laid out with.
  bool measuredText;
  float unitsPerPoint;  // surface units of a point of type
  float textMargin;
  LayerColumnProfile layers;
  SampleColumnProfile samples;
  // The frame (drawn first) and the legend.
  bool borderRectangle;  // the page's outline rectangle (screen only)
  std::vector<ProfileLine> frame;
  // The divider in the sample caption, whose height tells paper readers whether the
  // column holds tests: at dividerY[0] with tests, dividerY[1] without.
  int dividerPen, dividerX1, dividerX2, dividerY[2];
  ProfileLegend legend;
};

// The screen page: origin (260, 300), 740 units of depth a page.
const ChartProfile& screenProfile();
// The printed A4 sheet: origin (650, 780), 1850 units of depth a page (the same metres).
const ChartProfile& paperProfile();

// Continuous position of a depth: originY + depth x 100 / scale x unitsPerCm, single
// precision, scale 0 read as 100.
float profileDepthPosition(const ChartProfile& profile, float depth, int scale);

// Width of a text in surface units at a size in points.
float profileTextWidth(const ChartProfile& profile, const std::string& text, int points, bool bold);

enum class TextAlign { Left, Centre, Right };
// Writes a text with its top at y between the lines at left and right (surface units), in
// the font of `points`, textMargin clear of both, aligned as asked. A text too wide for
// the room is written in the font shrunk until it fits, on the same baseline. The font is
// `points` again afterwards.
void writeInColumn(DrawingSurface& surface, const ChartProfile& profile, int points, bool bold,
                   float left, float right, TextAlign align, float y, const std::string& text);

// The printed header's fixed texts, the value places and the "1:" scale text.
struct PaperHeader {
  std::vector<ProfileText> texts;
  // Caption of the sample column: with penetration tests, without.
  std::vector<ProfileText> sampleCaptionWithTests;
  std::vector<ProfileText> sampleCaptionWithout;
  std::vector<ProfileValue> values;
  int valuePoints;
  int scaleLeft, scaleRight, scaleY, scalePoints;  // "1:" and 比例, centred between these
  int compilerX, reviewerX, footerY, footerPoints;  // "编制：" 检测, "校对：" 校对
  int compilerRight, reviewerRight;        // ... ending before these
  int labelLeft, labelRight, labelY, labelPoints;  // the log's own page label, right-aligned
  int numberX, numberY;                    // the report page number
};
const PaperHeader& paperHeader();

}  // namespace corvane
