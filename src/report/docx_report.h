#pragma once
// The written report as a Word document (.docx): the template's parts are kept, its
// placeholders filled, the blocks laid in as WordprocessingML, and every log page put in
// word/media as a picture of the printed sheet. The file appears whole or not at all.
#include <functional>
#include <string>
#include <vector>

#include "report/written_report.h"

namespace corvane {

// The part of the printed A4 sheet (in its units of 0.1 mm) that a log page's picture
// shows: every mark the print code makes lies inside it. The log pages get a section of
// their own whose margins put the picture exactly where the sheet has it, so the log keeps
// its scale.
struct LogPictureArea {
  int left, top, width, height;
};
inline constexpr LogPictureArea kLogPictureArea{100, 100, 1900, 2750};
// Pixels per inch of the pictures.
inline constexpr int kLogPictureDpi = 300;

// Makes the pictures of the log pages in the order they are added: kLogPictureArea of the
// printed sheet at kLogPictureDpi, each as the bytes of a PNG or TIFF file. A maker may
// finish the pictures on other threads while the next pages are drawn.
enum class LogPictureFormat {
  Compact,  // the smallest lossless file: a one-bit group 4 TIFF where the page allows
  Png,      // PNG only: what LibreOffice keeps smallest when it makes a PDF of the document
};

class LogPictureMaker {
 public:
  virtual ~LogPictureMaker() = default;
  // Before the first page.
  virtual void setFormat(LogPictureFormat format) = 0;
  // False when the page could not be drawn.
  virtual bool add(const ChartPageData& hole, int page, const PageNumbering& numbering) = 0;
  // Every picture added, in order; false (and error) when one failed.
  virtual bool finish(std::vector<std::string>& pictures, std::string& error) = 0;
};

enum class DocxStatus { Written, TemplateUnreadable, OutputUnwritable, Cancelled, PicturesFailed };

struct DocxResult {
  DocxStatus status = DocxStatus::Written;
  std::vector<std::string> warnings;  // placeholders left as typed, in Chinese
  std::string error;
};

// Called after each log page with the pages done and the total; false cancels.
using ReportProgress = std::function<bool(int done, int total)>;

// Lays the report into the template (a .docx file) and writes the document at outPath,
// through a temporary file renamed into place: on any failure nothing is written.
DocxResult writeReportDocx(const std::string& templatePath, const WrittenReport& report,
                           LogPictureMaker& pictures, const std::string& outPath,
                           const ReportProgress& progress = {});

namespace docx_text {
// + the template's name
inline constexpr const char* kTemplateUnreadable = "报告模板无法读取：";
// "{{name}}" + this
inline constexpr const char* kUnknownPlaceholder = "无法识别，已按原文保留。";
inline constexpr const char* kMisplacedBlock = "须单独占一段，已按原文保留。";
}  // namespace docx_text

}  // namespace corvane
