#pragma once
// The log page on Qt images (screen buffer, PNG export), drawn by redrawChart through the
// QPainter surface. Printed sheets and PDF files come from ui/sheet_printing.h.
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "chart/chart_export.h"
#include "chart/chart_page.h"
#include "ui/glyph_mask_cache.h"

namespace corvane {

// The page as a white image of 840k x 1188k pixels (k >= 1). page receives what the
// redraw reports for the window.
// glyphs: masks kept by a caller that draws many pages (none: made for this page only).
QImage renderChartImage(const ChartContext& context, int k = 1, ChartPage* page = nullptr,
                        GlyphMaskCache* glyphs = nullptr);

// Writes a page image as a PNG file: 8-bit grey or palette when the page's colours allow
// it (the pixels read back unchanged), true colour otherwise. False with error on failure.
bool writePageImage(const QImage& image, const std::string& path, std::string& error);

// Writer of PNG files for exportPages, at k pixels a page unit. The pages are encoded on
// other threads while the next ones are drawn; the files are the same either way.
PageWriter pngPageWriter(int k);

}  // namespace corvane
