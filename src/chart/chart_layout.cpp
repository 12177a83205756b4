/*
 * Builds the page's fixed header, caption and footer boxes once, lays text out in them and draws
 * the frame onto a surface. Every text width comes from GBK byte counts through textWidth, which
 * both boxLines (wrapping) and drawTextBox (alignment) use, so break points and aligned positions
 * agree without the surface measuring anything. drawFrame draws a ChartProfile's lines and legend,
 * all offset by the profile's origin.
 */
#include "chart/chart_layout.h"

#include "common/gbk.h"

namespace corvane {

// A scale of zero or below falls back to 100, so a negative scale is treated like a missing one.
int effectiveScale(int scale) { return scale > 0 ? scale : 100; }

float depthPosition(float depth, int scale) {
  return profileDepthPosition(screenProfile(), depth, scale);
}

namespace {

TextBox caption(const char* name, int x, int y, int w, int h, int ch, BoxAlign a, bool wraps,
                const char* text) {
  TextBox b;
  b.name = name;
  b.x = x, b.y = y, b.width = w, b.height = h, b.charHeight = ch;
  b.align = a;
  b.wraps = wraps;
  b.kind = BoxKind::Caption;
  b.fixedText = text;
  return b;
}

TextBox value(const char* name, int x, int y, int w, int h, int ch, bool editable = true) {
  TextBox b;
  b.name = name;
  b.x = x, b.y = y, b.width = w, b.height = h, b.charHeight = ch;
  b.kind = BoxKind::Value;
  b.editable = editable;
  return b;
}

// The boxes in drawing order, in page units; the name is the key headerBox searches by.
std::vector<TextBox> makeBoxes() {
  using A = BoxAlign;
  std::vector<TextBox> v;
  TextBox tm = caption("TM", 118, 89, 643, 40, 35, A::Centre, false, "钻芯检测综合柱状图");
  tm.bold = true;
  v.push_back(tm);
  // Kind PageLabel sets it apart from the other captions; its fixed text is the one-page form.
  TextBox label = caption("BQ25", 575, 125, 183, 13, 12, A::Right, false, "第1页，共1页");
  label.kind = BoxKind::PageLabel;
  v.push_back(label);
  v.push_back(caption("BQ1", 122, 142, 76, 17, 16, A::Centre, false, "检测单位"));
  v.push_back(value("JCDW", 203, 141, 555, 18, 14));
  v.push_back(caption("BQ2", 122, 162, 76, 17, 16, A::Centre, false, "工程名称"));
  v.push_back(value("GCMC", 203, 161, 555, 18, 14));
  v.push_back(caption("BQ3", 122, 182, 76, 17, 16, A::Centre, false, "钻芯孔号"));
  v.push_back(value("ZXKH", 202, 181, 77, 18, 14));
  v.push_back(caption("BQ4", 122, 202, 76, 17, 16, A::Centre, false, "施工桩长"));
  v.push_back(value("SGZC", 202, 201, 77, 18, 14));
  v.push_back(caption("BQ5", 281, 182, 79, 17, 16, A::Centre, false, "设计强度"));
  v.push_back(value("SJQD", 362, 181, 58, 18, 14));
  v.push_back(caption("BQ6", 282, 202, 76, 17, 16, A::Centre, false, "设计桩径"));
  v.push_back(value("SJZJ", 362, 201, 58, 18, 14));
  v.push_back(caption("BQ7", 422, 182, 76, 17, 16, A::Centre, false, "桩顶标高"));
  v.push_back(value("ZDBG", 502, 181, 58, 18, 14));
  v.push_back(caption("BQ8", 422, 202, 76, 17, 16, A::Centre, false, "钻孔深度"));
  // The drilling depth is the only value box made not editable.
  v.push_back(value("ZKSD19", 503, 201, 57, 18, 14, false));
  v.push_back(caption("BQ9", 563, 182, 76, 17, 16, A::Centre, false, "开孔日期"));
  v.push_back(value("KKRQ", 642, 181, 116, 18, 14));
  v.push_back(caption("BQ10", 563, 202, 76, 17, 16, A::Centre, false, "终孔日期"));
  v.push_back(value("ZKRQ", 642, 201, 116, 18, 14));
  v.push_back(caption("BQ14", 123, 233, 17, 61, 14, A::Centre, true, "分层序号"));
  v.push_back(caption("BQ11", 149, 225, 25, 70, 14, A::Centre, true, "层底标高(m)"));
  v.push_back(caption("BQ12", 190, 225, 24, 70, 14, A::Centre, true, "层底深度(m)"));
  v.push_back(caption("BQ13", 229, 225, 24, 70, 14, A::Centre, true, "分层厚度(m)"));
  // Two lines of 14 under one another with room between: they must not overlap.
  v.push_back(caption("BQ17", 265, 226, 56, 17, 14, A::Centre, true, "砼/岩芯"));
  v.push_back(caption("BQ18", 265, 243, 56, 17, 14, A::Centre, true, "柱状图"));
  v.push_back(value("BL", 265, 263, 56, 18, 14));
  v.push_back(caption("BQ15", 329, 232, 24, 61, 14, A::Centre, true, "采取率(%)"));
  v.push_back(caption("BQ20", 394, 246, 184, 24, 21, A::Centre, true, "混凝土/持力层描述"));
  v.push_back(caption("BQ21", 622, 227, 73, 32, 14, A::Centre, true, "           芯样编号"));
  v.push_back(caption("BQ22", 632, 266, 56, 17, 14, A::Centre, true, "深度(m)"));
  v.push_back(caption("BQ16", 702, 240, 56, 46, 14, A::Centre, true, "抗压强度代表值(MPa)"));
  v.push_back(caption("BQ23", 364, 1047, 48, 22, 19, A::Left, false, "编制："));
  v.push_back(value("BZ", 420, 1047, 99, 22, 19));
  v.push_back(caption("BQ24", 576, 1047, 48, 22, 19, A::Left, false, "校对："));
  v.push_back(value("JD", 629, 1047, 99, 22, 19));
  return v;
}

// Width of a text in page units at a character height: a GBK byte is half the height.
int textWidth(const std::string& text, int charHeight) {
  return gbk::byteLength(text) * charHeight / 2;
}

// Any one-byte character other than a blank counts, so ASCII digits and punctuation stay with the
// letters beside them.
bool isLatinWordChar(const std::string& ch) {
  return ch.size() == 1 && ch[0] != ' ';
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

const std::vector<TextBox>& headerBoxes() {
  // Built on first call; the static keeps the returned reference and headerBox's pointers valid
  // for the rest of the program.
  static const std::vector<TextBox> boxes = makeBoxes();
  return boxes;
}

const TextBox* headerBox(const std::string& name) {
  // Linear search over the boxes; the first box with the name wins.
  for (const auto& b : headerBoxes())
    if (b.name == name) return &b;
  return nullptr;
}

std::string sampleCaption(bool hasPenetrationTests) {
  return hasPenetrationTests ? "芯样编号 或标贯击数" : "           芯样编号";
}

std::vector<std::string> boxLines(const TextBox& box, const std::string& text) {
  // A box that does not wrap keeps the whole text on one line, even when it is wider than the box.
  if (!box.wraps) return {text};
  const std::vector<std::string> chars = gbk::characters(text);
  std::vector<std::string> lines;
  std::string line;
  int width = 0;
  const int unit = box.charHeight;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string& ch = chars[i];
    const int w = gbk::byteLength(ch) * unit / 2;
    // A character joins the line while the width stays within the box, or when the line is empty,
    // so an over-wide character still gets a line. Example: a box 56 wide at height 14 holds four
    // two-byte characters of 14 each, and the fifth breaks.
    if (width + w <= box.width || line.empty()) {
      line += ch;
      width += w;
      continue;
    }
    if (ch == " ") {
      // A blank at the edge ends the line; the blanks after it are dropped.
      lines.push_back(trimRight(line));
      line.clear();
      width = 0;
      while (i + 1 < chars.size() && chars[i + 1] == " ") ++i;
      continue;
    }
    // Break before the Latin word that does not fit, when something stands before it.
    std::size_t wordStart = line.size();
    // Scans back over the one-byte non-blank bytes at the line's end to find where the current
    // Latin word began; a two-byte character or a blank stops it.
    if (isLatinWordChar(ch)) {
      while (wordStart > 0 && static_cast<unsigned char>(line[wordStart - 1]) < 0x80 &&
             line[wordStart - 1] != ' ')
        --wordStart;
    }
    std::string carried = line.substr(wordStart);
    // When the whole line is one Latin word there is nothing before it to break at, so the word is
    // split at the edge instead of being carried over.
    if (wordStart == 0) carried.clear();
    std::string head = wordStart == 0 ? line : line.substr(0, wordStart);
    lines.push_back(trimRight(head));
    line = carried + ch;
    // Measured again because the carried part of the word moved to the new line together with ch.
    width = textWidth(line, unit);
  }
  // The last partial line; empty text gives no lines at all.
  if (!line.empty()) lines.push_back(trimRight(line));
  return lines;
}

void drawTextBox(DrawingSurface& surface, const TextBox& box, const std::string& text) {
  if (text.empty()) return;
  const std::vector<std::string> lines = boxLines(box, text);
  const int ch = box.charHeight;
  const int total = static_cast<int>(lines.size()) * ch;
  // Lines are centred as a block: a 70-high box with three lines of 14 starts 14 below its top,
  // and more lines than fit give a negative offset that spills evenly above and below.
  int y = box.y + (box.height - total) / 2;
  surface.setFontHeight(ch, box.bold);
  for (const auto& line : lines) {
    if (!line.empty()) {
      const int w = textWidth(line, ch);
      int x = box.x;
      // Centred or right-aligned text wider than the box starts left of the box's x.
      if (box.align == BoxAlign::Centre) x = box.x + (box.width - w) / 2;
      if (box.align == BoxAlign::Right) x = box.x + box.width - w;
      surface.writeAt(x, y, line);
    }
    // An empty line still takes its height, keeping the spacing of the block.
    y += ch;
  }
}

void drawFrame(DrawingSurface& surface, const ChartProfile& profile, bool hasPenetrationTests) {
  PartScope part(surface, PagePart::Frame);
  const int X = static_cast<int>(profile.originX);
  const int Y = static_cast<int>(profile.originY);
  surface.setBrushColor(BrushColor::White);
  if (profile.borderRectangle) {
    surface.setPenWidth(0);
    surface.drawRectangle(0, 0, ChartLayout::kPageWidth, ChartLayout::kPageHeight);
  }
  // The pen is set only when a line's width differs from the last one set; starting from -1 sets
  // it for the first line of any non-negative width.
  int pen = -1;
  for (const ProfileLine& l : profile.frame) {
    if (l.penWidth != pen) surface.setPenWidth(pen = l.penWidth);
    surface.drawLine(X + l.x1, Y + l.y1, X + l.x2, Y + l.y2);
  }
  // Index 0 of dividerY is used with penetration tests, index 1 without.
  const int dividerY = Y + profile.dividerY[hasPenetrationTests ? 0 : 1];
  surface.setPenWidth(profile.dividerPen);
  surface.drawLine(X + profile.dividerX1, dividerY, X + profile.dividerX2, dividerY);
  surface.setPenWidth(0);
  // Legend: the sample mark and the penetration-test mark.
  const ProfileLegend& g = profile.legend;
  surface.setBrushColor(BrushColor::Black);
  // The legend rectangle is stored as two corners relative to the origin; both are shifted by it
  // and filled black.
  surface.drawRectangle(X + g.rect[0], Y + g.rect[1], X + g.rect[2], Y + g.rect[3]);
  std::vector<SurfacePoint> triangle;
  for (const SurfacePoint& p : g.triangle) triangle.push_back({X + p.x, Y + p.y});
  surface.drawPolygon(triangle);
  // The brush goes back to white for the legend texts.
  surface.setBrushColor(BrushColor::White);
  for (const ProfileText& t : g.texts) {
    surface.setFont(t.points, t.bold);
    surface.writeAt(X + t.x, Y + t.y, t.text);
  }
}

}  // namespace corvane
