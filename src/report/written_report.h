#pragma once
// The written test report (检测报告) as a model, before any file format: the texts of the
// template's placeholders and, for each block placeholder, the blocks that take its place
// (headings, paragraphs, tables, page breaks, the log pages). One function builds it from
// the project, the piles and the settings, out of the same figures as the windows and the
// command line (ReportFacts); the .docx writer lays it into a template.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "chart/print_job.h"
#include "patterns/settings_form.h"

namespace corvane {

class ProjectDatabase;

struct TableCell {
  enum class Merge { None, Start, Continued };  // joined with the cells below it

  std::string text;  // line breaks as "\n"
  int span = 1;      // grid columns it covers
  Merge merge = Merge::None;
  bool bold = false;
  bool left = false;  // aligned left (long texts) rather than centred
};

struct BlockTable {
  std::vector<int> widths;  // relative widths of the grid columns
  int headerRows = 0;       // repeated on every page the table runs onto
  std::vector<std::vector<TableCell>> rows;
};

// A hole whose printed sheets the report shows: its log data and the sheets it prints.
struct LogHole {
  ChartPageData data;
  int pages = 0;
};

// A printed page of a hole: the hole's place in WrittenReport::holes and the page from 1.
struct LogPage {
  std::size_t hole = 0;
  int page = 1;
};

enum class BlockKind { Heading, Paragraph, Table, PageBreak, LogPages };

struct ReportBlock {
  BlockKind kind = BlockKind::Paragraph;
  int level = 2;     // Heading: 2 below the template's own headings, 3 below that
  std::string text;  // Heading and Paragraph
  bool bold = false;
  BlockTable table;
  std::vector<LogPage> pages;
};

// The placeholders of a template.
namespace placeholder {
inline constexpr const char* kOverviewTable = "工程概况表";
inline constexpr const char* kPileSummary = "受检桩汇总表";
inline constexpr const char* kWorkload = "钻芯工作量统计表";
inline constexpr const char* kStrength = "芯样抗压强度表";
inline constexpr const char* kConclusions = "检测结论表";
inline constexpr const char* kLogs = "柱状图";
inline constexpr const char* kProofreading = "校对意见";
inline constexpr const char* kOrganisation = "检测单位";
inline constexpr const char* kDate = "报告日期";
inline constexpr const char* kPileCount = "受检桩数";
inline constexpr const char* kHoleCount = "钻孔数";
}  // namespace placeholder

// The block placeholders in the order listed above.
const std::vector<std::string>& blockPlaceholders();

namespace written_report_text {
inline constexpr const char* kNoPiles = "本工程未划定受检桩。";
inline constexpr const char* kRock = "岩样";
inline constexpr const char* kRepresentative = "代表值";
inline constexpr const char* kTotal = "合计";
inline constexpr const char* kHoleRow = "孔号";
inline constexpr const char* kProofreadingHeading = "资料校对意见：";
}  // namespace written_report_text

struct WrittenReport {
  // Text placeholders (without braces) and their values.
  std::map<std::string, std::string> fields;
  // Block placeholders and what replaces each; a name with no blocks removes its paragraph.
  std::map<std::string, std::vector<ReportBlock>> blocks;
  // The holes whose pages the log pages block prints, in hole order.
  std::vector<LogHole> holes;
  PageNumbering numbering;

  int logPageCount() const;
};

struct ReportOptions {
  std::vector<std::string> piles;          // none: every tested pile in table order
  std::string date;                        // 报告日期 as written ("2026年12月13日")
  std::vector<std::string> proofreading;   // findings written into 校对意见
};

// 报告日期 in the program's date form: 2026年12月13日.
std::string reportDateText(int year, int month, int day);

// 报告版式 of the project: "1" lays out the strength tables of all piles as one table
// (版式2); anything else gives each pile a section of its own (版式1).
ReportLayout reportLayout(ProjectDatabase& project);

enum class ReportBuild { Built, UnknownPile, ReadFailed };
struct ReportBuildResult {
  ReportBuild status = ReportBuild::Built;
  std::string pile;  // UnknownPile: the name that is no tested pile
};

// Builds the report from the project (only read), the piles and the project's settings.
ReportBuildResult buildWrittenReport(ProjectDatabase& project, const ReportOptions& options,
                                     WrittenReport& report);

}  // namespace corvane
