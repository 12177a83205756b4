#pragma once
// The drawing surface over a QPainter: the screen page, a PNG image, a PDF file or a
// printer page. The painter's transform maps page units (840 x 1188) to the device; the
// caller sets it up (see fitPage). 宋体 is drawn through the Song-style substitution.
#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <map>
#include <memory>

#include "chart/drawing_surface.h"
#include "ui/glyph_mask_cache.h"

namespace corvane {

// Makes the face 宋体 resolve to an installed Song-style CJK face (Noto Serif CJK SC,
// else any serif CJK face, else any CJK face). Safe to call more than once.
void installSongFontSubstitution();

class QtPainterSurface : public DrawingSurface {
 public:
  // The painter must be active for the life of the surface. With a glyph cache, texts on
  // an RGB32 or ARGB32 image are blended from cached glyph masks (the cache should live
  // as long as the canvas or the export that draws many pages).
  explicit QtPainterSurface(QPainter& painter, GlyphMaskCache* glyphs = nullptr);
  ~QtPainterSurface() override;

  // Scales the painter so that the page (840 x 1188 units) fills a device area of
  // widthPx x heightPx at (0, 0).
  static void fitPage(QPainter& painter, double widthPx, double heightPx);
  // Size of a point in surface units: 4/3 on the screen page (a unit is a pixel), 3.528
  // on a printed sheet (units of 0.1 mm).
  void setUnitsPerPoint(double units) { unitsPerPoint_ = units; }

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
  void drawTiledImage(const Image& tile, int tileWidth, int tileHeight, int x, int y, int w,
                      int h) override;
  void copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x, int y) override;

 private:
  class DocumentPictures;
  void applyPen();
  void setFontUnits(double units, bool bold);

  QPainter& painter_;
  int penWidth_ = 0;
  QColor brush_ = Qt::white;
  QColor ink_ = Qt::black;
  QFont font_;
  double fontUnits_ = 12;
  double unitsPerPoint_ = 4.0 / 3.0;
  const QRawFont& rawFont(int pixels, bool bold);
  std::map<int, QRawFont> rawFonts_;
  GlyphMaskCache* glyphs_ = nullptr;
  QImage* image_ = nullptr;  // the painter's device when text can be blended into it
  // On a document (PDF, printer, preview): every distinct picture once, kept lossless.
  std::unique_ptr<DocumentPictures> pictures_;
};

}  // namespace corvane
