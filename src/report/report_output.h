#pragma once
// Writing the written report to the file the user names: a .docx directly; a .pdf made
// from that .docx by LibreOffice in a scratch folder, bounded in time. Which file a
// template name stands for. The command line and the window both write through here.
#include <functional>
#include <string>
#include <vector>

#include "report/docx_report.h"

namespace corvane {

class ProjectDatabase;
class Prompt;

enum class ReportFormat { Docx, Pdf, Unknown };
// By the extension, without regard to case.
ReportFormat reportFormatOf(const std::string& path);

// The project's template name (reportTemplateName of its 报告模板).
std::string projectReportTemplate(ProjectDatabase& project);

// The file of a template name: in the user's own FORM folder first, then in the program's
// FORM folders. With allowPath, a name holding a "/" is a path of its own (what the
// command line's --template was given); otherwise only a plain file name is looked up.
// Empty when there is no such file.
std::string findReportTemplate(const std::string& name, bool allowPath);

// The LibreOffice program on PATH (soffice or libreoffice); empty when there is none.
std::string findOfficeProgram();

// Whether a file can be made in the folder of outPath (it exists and takes new files).
bool outputFolderWritable(const std::string& outPath);

// Today in the report's date form (2026年12月13日), local time.
std::string todayReportDate();

enum class ReportStatus {
  Written,
  TemplateUnreadable,
  OutputUnwritable,
  NoOffice,
  ConversionFailed,
  Cancelled,
  PicturesFailed,
};

struct ReportOutcome {
  ReportStatus status = ReportStatus::Written;
  std::vector<std::string> warnings;  // placeholders left as typed
  std::string message;                // why it failed, in Chinese
};

struct ReportWriteOptions {
  ReportProgress progress;           // after each log page; false cancels
  std::function<bool()> keepGoing;   // asked while LibreOffice converts; false stops it
  // The installed face that stands for 宋体 (the one the logs are drawn in), handed to
  // LibreOffice for the PDF; empty leaves the choice to it.
  std::string songFace;
};

// Writes the report at outPath in the format its extension names: through a temporary file
// renamed into place, so that nothing is left on any failure.
ReportOutcome writeReportFile(const std::string& templatePath, const WrittenReport& report,
                              LogPictureMaker& pictures, const std::string& outPath,
                              const ReportWriteOptions& options = {});

// What the window "生成文字报告" asks for.
struct ReportRequest {
  std::vector<std::string> piles;  // none: every tested pile
  std::string templateName;        // a name in the FORM folders
  std::string outPath;             // .docx or .pdf
  std::string date;                // 报告日期 as written
};

enum class ReportRun { Written, Stopped, Cancelled, Failed };

// The window's whole run, every question and message through the prompt: the template and
// the output are checked first; with 自动校对 "1" the proofreading runs and its findings
// are shown with the question whether to go on (they are written into 校对意见 when the
// user goes on); then the report is built and written. Failures are told. Written: the
// caller tells the user where the report is.
ReportRun runWrittenReport(ProjectDatabase& project, Prompt& prompt, const ReportRequest& request,
                           LogPictureMaker& pictures, const ReportWriteOptions& options = {});

namespace report_output_text {
inline constexpr const char* kNoOffice = "生成PDF需要安装LibreOffice。";
inline constexpr const char* kCannotWrite = "无法写入文件：";
inline constexpr const char* kConversionFailed = "LibreOffice未能把报告转换为PDF。";
inline constexpr const char* kConversionTimedOut = "LibreOffice转换PDF超时，未生成文件。";
inline constexpr const char* kBadExtension = "报告文件应以 .docx 或 .pdf 结尾：";
inline constexpr const char* kWritten = "报告已生成：";
inline constexpr const char* kAskGoOn = "是否继续生成文字报告？";
inline constexpr const char* kAskOpen = "是否打开？";
inline constexpr const char* kNoOutput = "请指定报告文件。";
inline constexpr const char* kReadFailed = "读取工程数据时出错，未生成报告。";
inline constexpr const char* kWarnings = "报告已生成，但模板中有以下问题：";
}  // namespace report_output_text

}  // namespace corvane
