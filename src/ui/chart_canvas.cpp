/*
 * Keeps the log page in an offscreen image of the fixed page size: redraw paints into it through
 * the Qt surface and the glyph masks kept between redraws, and paintEvent only copies the exposed
 * rectangle onto the widget.
 */
#include "ui/chart_canvas.h"

#include <QPaintEvent>
#include <QPainter>

#include "chart/chart_layout.h"
#include "ui/qt_painter_surface.h"

namespace corvane {

ChartCanvas::ChartCanvas(QWidget* parent)
    : QWidget(parent),
      image_(ChartLayout::kPageWidth, ChartLayout::kPageHeight, QImage::Format_RGB32) {
  setFixedSize(ChartLayout::kPageWidth, ChartLayout::kPageHeight);
  // paintEvent covers every exposed pixel from the image, so the widget's background need not be
  // erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_.fill(Qt::white);
}

ChartPage ChartCanvas::redraw(const ChartContext& context) {
  QPainter painter(&image_);
  QtPainterSurface surface(painter, &glyphs_);
  ChartPage page = redrawChart(surface, context);
  painter.end();
  if (page.drawn) update();
  return page;
}

void ChartCanvas::clearPage() {
  image_.fill(Qt::white);
  update();
}

void ChartCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), image_, event->rect());
}

}  // namespace corvane
