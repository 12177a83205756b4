#include "ui/sheet_printing.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "common/app_settings.h"
#include "common/whole_file.h"
#include "ui/glyph_mask_cache.h"
#include "ui/qt_painter_surface.h"

namespace corvane {

namespace {

// A point is 0.3528 mm: 3.528 units of 0.1 mm.
constexpr double kSheetUnitsPerPoint = 25.4 / 72.0 * 10.0;

// The painter surface on a paged device: a new sheet asks the device for its next page
// and maps paper units onto it again.
class SheetSurface : public QtPainterSurface {
 public:
  SheetSurface(QPainter& painter, QPagedPaintDevice& device, int resolution)
      : QtPainterSurface(painter), painter_(painter), device_(device), resolution_(resolution) {
    setUnitsPerPoint(kSheetUnitsPerPoint);
    fit();
  }
  void newPage() override {
    device_.newPage();
    fit();
  }

 private:
  void fit() {
    const QRect paper = device_.pageLayout().fullRectPixels(resolution_);
    painter_.resetTransform();
    painter_.scale(paper.width() / static_cast<double>(kSheetWidth),
                   paper.height() / static_cast<double>(kSheetHeight));
  }
  QPainter& painter_;
  QPagedPaintDevice& device_;
  int resolution_;
};

QPageLayout a4Layout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

}  // namespace

void paintSheet(QPainter& painter, const ChartPageData& data, int page, ChartImages& images,
                const PageNumbering& numbering, GlyphMaskCache* glyphs) {
  QtPainterSurface surface(painter, glyphs);
  surface.setUnitsPerPoint(kSheetUnitsPerPoint);
  drawPaperPage(surface, data, page, images, numbering);
}

int paintSheets(QPainter& painter, QPagedPaintDevice& device, int resolution, const SheetJob& job) {
  SheetSurface surface(painter, device, resolution);
  // Every picture is decoded once for the whole job.
  ChartImages images(job.patterns, job.codec);
  return printSheets(surface, job.holes, job.copies, job.collate, images, job.numbering);
}

void preparePrinter(QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageLayout(a4Layout());
  printer.setCopyCount(1);
  printer.setCollateCopies(false);
}

bool printSheetsOn(QPrinter& printer, const SheetJob& job) {
  preparePrinter(printer);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  paintSheets(painter, printer, printer.resolution(), job);
  return painter.end();
}

bool writeSheetsPdf(const QString& path, const SheetJob& job, std::string& error) {
  const auto write = [&](const std::string& temporary) {
    QFile file(QString::fromStdString(temporary));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    {
      QPdfWriter writer(&file);
      writer.setPageLayout(a4Layout());
      writer.setResolution(1200);
      writer.setCreator(QString::fromUtf8(kProgramTitle));
      writer.setTitle(QStringLiteral("钻芯检测综合柱状图"));
      QPainter painter;
      if (!painter.begin(&writer)) return false;
      paintSheets(painter, writer, writer.resolution(), job);
      if (!painter.end()) return false;
    }
    file.close();
    return file.error() == QFileDevice::NoError;
  };
  if (writeWholeFile(path.toStdString(), write) != WholeFileStatus::Written) {
    error = "cannot write " + path.toStdString();
    return false;
  }
  return true;
}

}  // namespace corvane
