#pragma once
// The printed sheets on Qt's paged devices: a printer, Qt's PDF output and the print
// preview all receive the same sheets from the chart code's paper profile.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "chart/print_job.h"
#include "common/pattern_source.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace corvane {

// What one job prints. The holes' rows are read from the project while the sheets are
// drawn: it must stay open until the job is done.
struct SheetJob {
  ProjectDatabase* project = nullptr;
  std::vector<PrintedHole> holes;
  int copies = 1;
  bool collate = true;
  PageNumbering numbering;
  const PatternSource* patterns = nullptr;
  const ImageCodec* codec = nullptr;
};

// Paints the job with a painter already begun on the device; resolution is the device's
// pixels per inch. Returns the sheets painted, or -1 when a hole could not be read.
int paintSheets(QPainter& painter, QPagedPaintDevice& device, int resolution, const SheetJob& job);

// Sets a printer up for the sheets: A4 portrait, no margins (the sheet places everything
// itself), one copy (the job makes its copies itself).
void preparePrinter(QPrinter& printer);

// Prints the job on the printer. False when the printer does not start the job or a hole
// could not be read.
bool printSheetsOn(QPrinter& printer, const SheetJob& job);

// Draws the pages of a PDF file onto a painter begun on the writer (A4 portrait, no
// margins, 1200 dots an inch); false on a failure of its own.
using PdfPages = std::function<bool(QPainter& painter, QPagedPaintDevice& writer, int resolution)>;

// Writes a PDF file whole or not at all: the pages go into a temporary file beside path
// whose every write is checked (the last flush and the close included), and only a complete
// file is renamed over path; on any failure an existing file at path stays as it was and
// error says why. Every PDF the program writes goes through here (the sheets, the report).
bool writePdfFile(const std::string& path, const std::string& title, const PdfPages& pages,
                  std::string& error);

// Writes the job as one vector PDF of A4 pages with the fonts embedded (writePdfFile).
bool writeSheetsPdf(const QString& path, const SheetJob& job, std::string& error);

}  // namespace corvane
