/*
 * Records every drawing call as a DrawCall that holds the operation name, its integer arguments,
 * and the pen, brush, ink and font state after the call. The setters store their state before
 * calling add, so their own record already shows the new value. str renders one call as text; dump
 * and has work on that text, and callsOf and writesOf filter the calls by operation or written
 * text.
 */
#include "chart/recording_surface.h"

namespace corvane {

std::string DrawCall::str() const {
  std::string s = op + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(args[i]);
  }
  if (op == "writeAt") s += ",\"" + text + "\"";
  if (op == "drawImage" || op == "copyImageRegion")
    s += ",image " + std::to_string(imageWidth) + "x" + std::to_string(imageHeight);
  return s + ")";
}

DrawCall& RecordingSurface::add(std::string op, std::vector<int> args) {
  DrawCall c;
  c.op = std::move(op);
  c.args = std::move(args);
  c.penWidth = penWidth_;
  c.brush = brush_;
  c.ink = ink_;
  c.fontPoints = fontPoints_;
  c.fontHeight = fontHeight_;
  c.bold = bold_;
  calls_.push_back(std::move(c));
  // The reference is valid only until the next call is recorded, since push_back may move the
  // vector's elements. writeAt and the image calls use it at once.
  return calls_.back();
}

void RecordingSurface::addImage(DrawCall& c, const Image& image) {
  c.imageWidth = image.width;
  c.imageHeight = image.height;
  // Folds each pixel into a 32-bit sum by xor and then multiply, so a change in one pixel usually
  // changes the sum.
  std::uint32_t sum = 2166136261u;
  for (std::uint32_t p : image.pixels) sum = (sum ^ p) * 16777619u;
  c.imageSum = sum;
}

void RecordingSurface::setPenWidth(int width) {
  penWidth_ = width;
  add("setPenWidth", {width});
}
void RecordingSurface::setBrushColor(BrushColor color) {
  brush_ = color;
  add(color == BrushColor::Black ? "brushBlack" : "brushWhite", {});
}
void RecordingSurface::setInkColor(InkColor color) {
  ink_ = color;
  add("setInkColor", {color.r, color.g, color.b});
}
void RecordingSurface::setFont(int pointSize, bool bold) {
  fontPoints_ = pointSize;
  // Clearing the height means only one of point size and height is nonzero, showing which of the
  // two set the font; setFontHeight does the reverse.
  fontHeight_ = 0;
  bold_ = bold;
  add("setFont", {pointSize, bold ? 1 : 0});
}
void RecordingSurface::setFontHeight(int height, bool bold) {
  fontPoints_ = 0;
  fontHeight_ = height;
  bold_ = bold;
  add("setFontHeight", {height, bold ? 1 : 0});
}
void RecordingSurface::clear(int x, int y, int w, int h) { add("clear", {x, y, w, h}); }
void RecordingSurface::drawLine(int x1, int y1, int x2, int y2) { add("drawLine", {x1, y1, x2, y2}); }
void RecordingSurface::drawRectangle(int x1, int y1, int x2, int y2) {
  add("drawRectangle", {x1, y1, x2, y2});
}
void RecordingSurface::fillRectangle(int x1, int y1, int x2, int y2) {
  add("fillRectangle", {x1, y1, x2, y2});
}
void RecordingSurface::drawPolygon(const std::vector<SurfacePoint>& points) {
  std::vector<int> a;
  for (const auto& p : points) {
    a.push_back(p.x);
    a.push_back(p.y);
  }
  add("drawPolygon", std::move(a));
}
void RecordingSurface::writeAt(int x, int y, const std::string& text) {
  add("writeAt", {x, y}).text = text;
}
void RecordingSurface::drawImage(const Image& image, int x, int y, int w, int h) {
  addImage(add("drawImage", {x, y, w, h}), image);
}
void RecordingSurface::copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x,
                                       int y) {
  addImage(add("copyImageRegion", {sx, sy, w, h, x, y}), image);
}
void RecordingSurface::newPage() { add("newPage", {}); }

std::string RecordingSurface::dump() const {
  std::string s;
  for (const auto& c : calls_) s += c.str() + "\n";
  return s;
}

std::vector<DrawCall> RecordingSurface::callsOf(const std::string& op) const {
  std::vector<DrawCall> out;
  for (const auto& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<DrawCall> RecordingSurface::writesOf(const std::string& text) const {
  std::vector<DrawCall> out;
  for (const auto& c : calls_)
    if (c.op == "writeAt" && c.text == text) out.push_back(c);
  return out;
}

// Matches the whole rendered text of a call exactly, including every argument.
bool RecordingSurface::has(const std::string& line) const {
  for (const auto& c : calls_)
    if (c.str() == line) return true;
  return false;
}

}  // namespace corvane
