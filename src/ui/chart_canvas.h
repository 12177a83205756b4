#pragma once
// The page canvas of the main window: 840 x 1188 pixels showing the log page, drawn by
// redrawChart into an image buffer and painted from it. The main window places the edit
// boxes of the header values over it (see headerBoxes()).
#include <QImage>
#include <QWidget>

#include "chart/chart_page.h"
#include "ui/glyph_mask_cache.h"

namespace corvane {

class ChartCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit ChartCanvas(QWidget* parent = nullptr);

  // Redraws the page; with no project open the canvas keeps what it shows. The result
  // carries the texts of the value boxes and the page actually shown.
  ChartPage redraw(const ChartContext& context);
  // An empty white page (no project).
  void clearPage();
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  GlyphMaskCache glyphs_;  // kept from redraw to redraw
};

}  // namespace corvane
