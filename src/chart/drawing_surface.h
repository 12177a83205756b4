#pragma once
// The drawing target of the columnar log: the screen page (840 x 1188 units of 0.25 mm),
// an image, an SVG file or a printer page. The chart code draws through these operations
// only and never learns which engine is behind them.
#include <string>
#include <vector>

#include "common/image.h"

namespace corvane {

struct SurfacePoint {
  int x = 0;
  int y = 0;
  bool operator==(const SurfacePoint&) const = default;
};

enum class BrushColor { White, Black };

// The colour of lines and texts; black unless set.
struct InkColor {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const InkColor&) const = default;
};
inline constexpr InkColor kBlackInk{0, 0, 0};
inline constexpr InkColor kBlueInk{0, 0, 255};

// The page places a text by the top of its character cell, one em high, with the baseline
// at this share of the em below the top, as in the Song face the page was laid out for.
inline constexpr double kTextBaselineDrop = 0.86;

// What part of the log a drawing call belongs to. Engines that keep the parts apart (the
// layers of a CAD drawing) read it; the others never look.
enum class PagePart { Frame, Layers, Samples };

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // Drawing state, kept until changed. Pen width 0 is the thinnest line.
  virtual void setPenWidth(int width) = 0;
  virtual void setBrushColor(BrushColor color) = 0;
  // Lines and texts drawn after it take this colour. The log is black throughout, so an
  // engine that only ever draws it may ignore the call.
  virtual void setInkColor(InkColor color) {}
  // The face is always 宋体 (a Song-style face on this system); size in points.
  virtual void setFont(int pointSize, bool bold) = 0;
  // The same face sized by its character height in surface units, as the header and
  // caption boxes of the page give it. Engines that know their unit size override this.
  virtual void setFontHeight(int height, bool bold) { setFont((height * 3 + 2) / 4, bold); }

  // Paints the area with the background colour.
  virtual void clear(int x, int y, int w, int h) = 0;
  virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
  // Outline in the pen, inside filled with the brush.
  virtual void drawRectangle(int x1, int y1, int x2, int y2) = 0;
  // Filled with the brush, no outline.
  virtual void fillRectangle(int x1, int y1, int x2, int y2) = 0;
  // Closed polygon filled with the brush and outlined with the pen.
  virtual void drawPolygon(const std::vector<SurfacePoint>& points) = 0;
  // Text (UTF-8) with its top-left corner at (x, y), in the ink, transparent background.
  virtual void writeAt(int x, int y, const std::string& text) = 0;
  void setWritePosition(int x, int y) {
    writeX_ = x;
    writeY_ = y;
  }
  void write(const std::string& text) { writeAt(writeX_, writeY_, text); }
  // The image scaled to w x h at (x, y), opaque.
  virtual void drawImage(const Image& image, int x, int y, int w, int h) = 0;
  // The w x h area at (sx, sy) of the image, unscaled and opaque, at (x, y).
  virtual void copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x, int y) = 0;
  // Printer surfaces finish the current sheet; others ignore it.
  virtual void newPage() {}

  void setPart(PagePart part) { part_ = part; }
  PagePart part() const { return part_; }

 private:
  int writeX_ = 0;
  int writeY_ = 0;
  PagePart part_ = PagePart::Frame;
};

// The part for the drawing calls of one scope; the part before comes back at its end.
class PartScope {
 public:
  PartScope(DrawingSurface& surface, PagePart part) : surface_(surface), before_(surface.part()) {
    surface_.setPart(part);
  }
  ~PartScope() { surface_.setPart(before_); }
  PartScope(const PartScope&) = delete;
  PartScope& operator=(const PartScope&) = delete;

 private:
  DrawingSurface& surface_;
  PagePart before_;
};

}  // namespace corvane
