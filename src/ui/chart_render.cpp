#include "ui/chart_render.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

#include "ui/qt_painter_surface.h"
#include "ui/qt_text.h"

namespace corvane {

QImage renderChartImage(const ChartContext& context, int k, ChartPage* page,
                        GlyphMaskCache* glyphs) {
  k = std::max(1, k);
  QImage image(840 * k, 1188 * k, QImage::Format_RGB32);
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
    QImage image(840 * k, 1188 * k, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      QtPainterSurface::fitPage(painter, image.width(), image.height());
      QtPainterSurface surface(painter, glyphs.get());
      draw(surface);
    }
    if (!image.save(qs(path), "PNG")) {
      error = "cannot write " + path;
      return false;
    }
    return true;
  };
}

bool writeChartPdf(ProjectDatabase& project, const std::vector<std::pair<std::int64_t, int>>& pages,
                   const PatternSource* patterns, const ImageCodec* codec, const QString& path) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  writer.setResolution(600);
  writer.setCreator(QStringLiteral("Corvane"));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  bool first = true;
  for (const auto& [id, number] : pages) {
    if (!first) writer.newPage();
    first = false;
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    QtPainterSurface::fitPage(painter, area.width(), area.height());
    QtPainterSurface surface(painter);
    int page = number;
    redrawChart(surface, ChartContext{project, id, page, patterns, codec, true});
  }
  return painter.end();
}

}  // namespace corvane
