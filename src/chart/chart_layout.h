#pragma once

// The fixed geometry of one page of the columnar log (page units, 840 x 1188, a quarter
// millimetre each): origin of the data area, vertical scale, page height, the frame, the
// legend and the header, caption and footer boxes.
#include <climits>
#include <string>
#include <vector>

#include "chart/chart_profile.h"
#include "chart/drawing_surface.h"

namespace corvane {

struct ChartLayout {
  static constexpr int kPageWidth = 840;
  static constexpr int kPageHeight = 1188;
  // Left edge of the hatch column and top of the data area.
  static constexpr int originX = 260;
  static constexpr int originY = 300;
  // Depth drawn on one page.
  static constexpr int kPageDepthUnits = 740;
  // Page units per centimetre of paper; a metre at 1:scale is 100 / scale of them.
  static constexpr float kUnitsPerCm = 40.0f;
};

// A page position as the drawing calls take it: whole units, cut toward zero. A depth from a
// file may be far beyond single precision (infinity) or NaN: such a position lies off every
// page, and converting it unclamped to int is undefined.
inline int pageUnit(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// The scale the page arithmetic divides by: the hole's scale, or 100 for a hole that holds
// none (a scale of 0 would put every depth at infinity).
int effectiveScale(int scale);
// Continuous page position of a depth: originY + depth x 100 / scale x 40, single precision.
float depthPosition(float depth, int scale);

enum class BoxAlign { Left, Centre, Right };
enum class BoxKind { Caption, Value, PageLabel };

// One text box of the header block, the captions or the footer.
struct TextBox {
  std::string name;   // "BQ1", "JCDW", ...
  int x = 0, y = 0, width = 0, height = 0;
  int charHeight = 0;  // in page units (a screen pixel)
  bool bold = false;
  BoxAlign align = BoxAlign::Left;
  bool wraps = false;
  BoxKind kind = BoxKind::Caption;
  bool editable = false;  // on screen the main window puts an edit box here
  std::string fixedText;  // captions: their text
};

// Every box of the page in drawing order.
const std::vector<TextBox>& headerBoxes();
// The box of a name; nullptr when there is none.
const TextBox* headerBox(const std::string& name);

// The sample caption: with penetration tests it names both, else only the samples (its
// leading blanks push the text onto the caption's second line).
std::string sampleCaption(bool hasPenetrationTests);

// The lines of a box's text as the box shows them: one line, or for a wrapping box the
// text broken to the box width (width measured by GBK bytes, half the character height
// each; breaks at blanks, between Chinese characters, never inside a Latin word that fits).
std::vector<std::string> boxLines(const TextBox& box, const std::string& text);
// Writes the text into the box with its character height and alignment, centred
// vertically. Positions come from byte counts; the surface is never asked to measure.
void drawTextBox(DrawingSurface& surface, const TextBox& box, const std::string& text);

// The frame, column rules and the legend of an empty page (after the canvas is cleared).
// The sample caption's divider sits a little higher on paper when the column holds tests.
void drawFrame(DrawingSurface& surface, const ChartProfile& profile = screenProfile(),
               bool hasPenetrationTests = false);

}  // namespace corvane
