#pragma once
// A drawing surface that draws nothing and lists every call with its arguments, so that a
// test can assert the exact coordinates and texts a page produces.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/drawing_surface.h"

namespace corvane {

struct DrawCall {
  std::string op;          // "setPenWidth", "drawLine", "writeAt", ...
  std::vector<int> args;   // the integer arguments in call order
  std::string text;        // writeAt: the text
  // Drawing state when the call was made.
  int penWidth = 0;
  BrushColor brush = BrushColor::White;
  InkColor ink;
  int fontPoints = 0;      // 0 when the font was set by height
  int fontHeight = 0;      // 0 when the font was set in points
  bool bold = false;
  // drawImage / copyImageRegion: the image's size and a checksum of its pixels.
  int imageWidth = 0;
  int imageHeight = 0;
  std::uint32_t imageSum = 0;

  // One line such as  writeAt(144,1050,"：取样位置")  or  drawLine(120,140,760,140).
  std::string str() const;
};

class RecordingSurface : public DrawingSurface {
 public:
  void setPenWidth(int width) override;
  void setBrushColor(BrushColor color) override;
  void setInkColor(InkColor color) override;
  void setFont(int pointSize, bool bold) override;
  void setFontHeight(int height, bool bold) override;
  void clear(int x, int y, int w, int h) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(int x1, int y1, int x2, int y2) override;
  void fillRectangle(int x1, int y1, int x2, int y2) override;
  void drawPolygon(const std::vector<SurfacePoint>& points) override;
  void writeAt(int x, int y, const std::string& text) override;
  void drawImage(const Image& image, int x, int y, int w, int h) override;
  void copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x, int y) override;
  void newPage() override;

  const std::vector<DrawCall>& calls() const { return calls_; }
  void reset() { calls_.clear(); }
  // Every call as str(), one a line.
  std::string dump() const;
  // The calls of one operation.
  std::vector<DrawCall> callsOf(const std::string& op) const;
  // The writeAt calls whose text equals the given one.
  std::vector<DrawCall> writesOf(const std::string& text) const;
  // True when a call's str() equals the line.
  bool has(const std::string& line) const;

 private:
  DrawCall& add(std::string op, std::vector<int> args);
  void addImage(DrawCall& c, const Image& image);

  std::vector<DrawCall> calls_;
  int penWidth_ = 0;
  BrushColor brush_ = BrushColor::White;
  InkColor ink_;
  int fontPoints_ = 9;
  int fontHeight_ = 0;
  bool bold_ = false;
};

}  // namespace corvane
