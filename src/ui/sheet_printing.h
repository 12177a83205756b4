#pragma once
// The printed sheets on Qt's paged devices: a printer, Qt's PDF output and the print
// preview all receive the same sheets from the chart code's paper profile.
#include <QString>
#include <string>
#include <vector>

#include "chart/print_job.h"
#include "common/pattern_source.h"
#include "ui/glyph_mask_cache.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace corvane {

// What one job prints.
struct SheetJob {
  std::vector<PrintedHole> holes;
  int copies = 1;
  bool collate = true;
  PageNumbering numbering;
  const PatternSource* patterns = nullptr;
  const ImageCodec* codec = nullptr;
};

// Paints one sheet of a hole; the painter's transform maps the sheet's units (0.1 mm) to
// the device. glyphs: masks kept by a caller that paints many sheets onto images.
void paintSheet(QPainter& painter, const ChartPageData& data, int page, ChartImages& images,
                const PageNumbering& numbering, GlyphMaskCache* glyphs = nullptr);

// Paints the job with a painter already begun on the device; resolution is the device's
// pixels per inch. Returns the sheets painted.
int paintSheets(QPainter& painter, QPagedPaintDevice& device, int resolution, const SheetJob& job);

// Sets a printer up for the sheets: A4 portrait, no margins (the sheet places everything
// itself), one copy (the job makes its copies itself).
void preparePrinter(QPrinter& printer);

// Prints the job on the printer. False when the printer does not start the job.
bool printSheetsOn(QPrinter& printer, const SheetJob& job);

// Writes the job as one vector PDF of A4 pages with the fonts embedded; an existing file
// is replaced only once the new one is complete. False (and error) on failure.
bool writeSheetsPdf(const QString& path, const SheetJob& job, std::string& error);

}  // namespace corvane
