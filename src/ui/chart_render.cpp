#include "ui/chart_render.h"

#include <QPainter>
#include <memory>

#include "chart/chart_layout.h"
#include "common/whole_file.h"
#include "ui/qt_painter_surface.h"
#include "ui/qt_text.h"

namespace corvane {

QImage renderChartImage(const ChartContext& context, int k, ChartPage* page,
                        GlyphMaskCache* glyphs) {
  k = std::max(1, k);
  QImage image(ChartLayout::kPageWidth * k, ChartLayout::kPageHeight * k, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QtPainterSurface::fitPage(painter, image.width(), image.height());
  GlyphMaskCache local;
  QtPainterSurface surface(painter, glyphs ? glyphs : &local);
  ChartPage result = redrawChart(surface, context);
  painter.end();
  if (page) *page = std::move(result);
  return image;
}

PageWriter pngPageWriter(int k) {
  k = std::max(1, k);
  // One set of glyph masks for every page of the export.
  auto glyphs = std::make_shared<GlyphMaskCache>();
  return [k, glyphs](const PageDrawer& draw, const std::string& path, std::string& error) {
    QImage image(ChartLayout::kPageWidth * k, ChartLayout::kPageHeight * k, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      QtPainterSurface::fitPage(painter, image.width(), image.height());
      QtPainterSurface surface(painter, glyphs.get());
      draw(surface);
    }
    const auto save = [&image](const std::string& temporary) {
      return image.save(qs(temporary), "PNG");
    };
    if (writeWholeFile(path, save) != WholeFileStatus::Written) {
      error = "cannot write " + path;
      return false;
    }
    return true;
  };
}

}  // namespace corvane
