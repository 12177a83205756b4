#pragma once
// Printing the logs: every page of the chosen holes as A4 sheets in paper units (0.1 mm),
// drawn by the same chart code as the screen page with the paper profile, and the order
// of holes and copies on the sheets. Each printed hole is read into a record of its own;
// the hole on show is never touched.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_images.h"
#include "chart/drawing_surface.h"
#include "chart/layer_column.h"

namespace corvane {

class ProjectDatabase;

// A4 portrait in paper units.
inline constexpr int kSheetWidth = 2100;
inline constexpr int kSheetHeight = 2970;

// Page numbers of the printed sheets, from the project settings 插入页码 (a sum of flags:
// 1 the log's own page label, 2 the report's page number), 起始页 and 插入页码字体.
struct PageNumbering {
  bool logLabel = false;
  bool reportNumber = false;
  int firstPage = 1;
  int fontPoints = 13;
};
// From the settings' texts as they are stored (typed, never validated): a mode other than
// "0" to "3" numbers nothing; a first page that is no whole number counts from 1; a font
// size that is no whole number from 1 to 200 is 13.
PageNumbering pageNumberingFrom(const std::string& mode, const std::string& firstPage,
                                const std::string& fontPoints);
PageNumbering readPageNumbering(ProjectDatabase& project);

// Draws one printed sheet of a hole: frame, header texts and values, legend, page numbers,
// the layers and samples of the page. The sheet is expected blank.
void drawPaperPage(DrawingSurface& sheet, const ChartPageData& data, int page,
                   ChartImages& images, const PageNumbering& numbering);

// The copies typed in the print window: a whole number from 1 to kMaxCopies.
inline constexpr int kMaxCopies = 999;
std::optional<int> parseCopies(const std::string& text);

// The holes in the order their runs go onto paper. Collated: the whole list once per copy;
// otherwise each hole copies times before the next.
std::vector<std::size_t> printRuns(std::size_t holes, int copies, bool collate);

// A hole of a print job: its row, its number and how many sheets one copy takes. Its rows
// are read again while its sheets are drawn, a batch of holes at a time, so that a job of
// any size holds no more than one batch of holes' data.
struct PrintedHole {
  std::int64_t id = 0;
  std::string number;
  int pages = 0;
};

enum class PrintPreparation { Ready, NothingToPrint, UnknownHole, ReadFailed };
// Reads the holes (by 孔号) for a job. UnknownHole names the hole in missing. Ready only
// when at least one sheet will be printed.
PrintPreparation preparePrint(ProjectDatabase& project, const std::vector<std::string>& holes,
                              std::vector<PrintedHole>& prepared, std::string* missing = nullptr);

// Sheets the job will print.
int sheetCount(const std::vector<PrintedHole>& holes, int copies);

// Draws the job onto a paged surface, reading the holes' rows from the project as it comes
// to them: a new sheet is started only before a page that follows a printed page, so the
// job ends without a blank sheet and a hole without pages adds none. Returns the number of
// sheets drawn, or -1 when a hole could not be read (the job stops there).
int printSheets(DrawingSurface& sheets, ProjectDatabase& project,
                const std::vector<PrintedHole>& holes, int copies, bool collate,
                ChartImages& images, const PageNumbering& numbering);

}  // namespace corvane
