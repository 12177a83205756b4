#include "app/command_line.h"


#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <unordered_map>

#include <QGuiApplication>
#include <filesystem>
#include <memory>

#include "chart/chart_export.h"
#include "common/name_text.h"
#include "common/prompt.h"
#include "common/whole_file.h"
#include "exchange/hole_import.h"
#include "exchange/hole_selection.h"
#include "patterns/pattern_library.h"
#include "records/current_hole.h"
#include "app/core/demo_project.h"
#include "records/hole_edit.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "report/conclusion_draft.h"
#include "report/proofreading.h"
#include "report/report_export.h"
#include "report/report_output.h"
#include "report/report_tables.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"
#include "store/project_database.h"
#include "store/settings_defaults.h"
#include "ui/chart_render.h"
#include "ui/qt_image_codec.h"
#include "ui/qt_painter_surface.h"
#include "ui/report_pictures.h"
#include "ui/sheet_printing.h"

namespace corvane {

namespace {

// Opens the project a command works on, or says why it cannot on standard error.
bool openProject(ProjectDatabase& project, const std::string& file, Access access,
                 std::ostream& err) {
  // A command makes its edits and ends: nothing is ever undone, so nothing is recorded
  // (a million-row import would otherwise keep a million inverse rows in memory).
  project.history().setEnabled(false);
  const OpenError e = project.openFile(file, access);
  if (e == OpenError::None) return true;
  err << "corvane: " << ProjectDatabase::openErrorText(e, file) << "\n";
  return false;
}


// On the command line every question has its safe answer and every message goes to
// standard error.
class StreamPrompt : public Prompt {
 public:
  explicit StreamPrompt(std::ostream& err) : err_(err) {}
  Answer ask(const std::string& text, Buttons buttons, Icon icon, const std::string&) override {
    if (buttons == Buttons::Ok || icon == Icon::Error || icon == Icon::Warning)
      err_ << "corvane: " << text << "\n";
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
  }
  std::optional<std::string> chooseFile(const FileRequest&) override { return std::nullopt; }

 private:
  std::ostream& err_;
};

struct Command {
  std::string usage;
  std::string help;
  std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)> run;
};

int commandNew(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.empty()) {
    err << "corvane: --new needs a file name\n";
    return 2;
  }
  const std::string& path = a[0];
  const std::vector<std::string> holes(a.begin() + 1, a.end());
  // Checked before the file exists, so that a bad list leaves nothing behind.
  std::set<std::string> seen;
  for (const std::string& h : holes) {
    if (const std::string problem = holeNumberProblem(h); !problem.empty()) {
      err << "corvane: " << problem << " [" << shownName(h) << "]\n";
      return 2;
    }
    if (!seen.insert(h).second) {
      err << "corvane: " << shownName(h) << hole_text::kExists << "\n";
      return 2;
    }
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  // Like "新建工程": the settings the user kept as a template come with the new file.
  project.setSettingsDefaultsFile(userSettingsDefaultsPath());
  // Made under a temporary name and renamed when saved: no half-made project is left.
  std::string failure;
  const auto write = [&](const std::string& temporary) {
    if (!project.createFile(temporary)) {
      failure = "cannot create " + path;
      return false;
    }
    if (!project.beginSession()) {
      failure = "cannot save " + path;
      project.closeProject();
      return false;
    }
    // As the window "增加新孔" adds them one after the other, never copying.
    for (const std::string& h : holes) {
      const AddHoleResult r = addHole(session, h, false);
      if (!r.added) {
        failure = r.error;
        project.closeProject();
        return false;
      }
    }
    if (!session.order().refresh(project) || !project.save()) {
      failure = "cannot save " + path;
      project.closeProject();
      return false;
    }
    project.closeProject();
    return true;
  };
  switch (writeWholeFile(path, write, {.replace = false, .writerCreatesFile = true})) {
    case WholeFileStatus::Written:
      return 0;
    case WholeFileStatus::Exists:
      err << "corvane: " << path << " already exists; not overwritten\n";
      return 1;
    default:
      err << "corvane: " << (failure.empty() ? "cannot create " + path : failure) << "\n";
      return 1;
  }
}

// A cell on one line of tab-separated text.
std::string tsvCell(std::string cell) {
  for (char& c : cell)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return cell;
}

int commandList(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.size() != 1) {
    err << "corvane: --list needs exactly one file name\n";
    return 2;
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, a[0], Access::ReadOnly, err)) return 1;
  const std::optional<std::vector<HoleListRow>> rows = holeListRows(session);
  if (!rows) {
    err << "corvane: " << hole_list_text::kReadFailed << " [" << a[0] << "]\n";
    return 1;
  }
  const auto& titles = holeListTitles();
  // The hidden id column is left out.
  for (std::size_t i = 1; i < titles.size(); ++i) out << (i > 1 ? "\t" : "") << titles[i];
  out << "\n";
  for (const HoleListRow& r : *rows) {
    for (std::size_t i = 1; i < r.cells.size(); ++i)
      out << (i > 1 ? "\t" : "") << tsvCell(r.cells[i]);
    out << "\n";
  }
  project.closeProject();
  return out.good() ? 0 : 1;
}

// Drawing needs the font database of a GUI application; the command line runs without a
// display, on the offscreen platform.
std::unique_ptr<QGuiApplication> offscreenApplication() {
  if (QGuiApplication::instance()) return nullptr;
  static int argc = 3;
  static char arg0[] = "corvane";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

// Opens a project read-only for an export and lists the holes to draw: the named ones, or
// every hole in hole order when none is named.
bool openExportHoles(ProjectDatabase& project, const std::string& file,
                     const std::vector<std::string>& names, std::vector<ExportHole>& holes,
                     std::ostream& err) {
  if (!openProject(project, file, Access::ReadOnly, err)) return false;
  std::string error;
  if (exportHoleList(project, names, holes, error)) return true;
  err << "corvane: " << error << " in " << file << "\n";
  return false;
}

// Hatches from the pattern store, weathering symbols from "岩性花纹" under the working
// folder; a missing or damaged store leaves the hatches white, and is told on standard
// error.
std::unique_ptr<PatternLibrary> workingFolderPatterns(std::ostream& err) {
  std::error_code cwdError;
  auto patterns = std::make_unique<PatternLibrary>(
      PatternPaths::standard(std::filesystem::current_path(cwdError).string()));
  patterns->loadPatternLibrary();
  if (const std::string notice = patterns->takeNotice(); !notice.empty())
    err << "corvane: " << notice << "\n";
  return patterns;
}

enum class PageFormat { Svg, Png, Dxf };

// --export-svg DIR FILE [HOLE...], --export-dxf DIR FILE [HOLE...] and --export-png DIR FILE
// [HOLE...] [--scale K]: every page of the holes as files. The project file is opened
// read-only and never changed.
int exportCommand(const std::vector<std::string>& a, std::ostream& out, std::ostream& err,
                  PageFormat format) {
  const bool png = format == PageFormat::Png;
  const char* name = png ? "--export-png" : format == PageFormat::Dxf ? "--export-dxf" : "--export-svg";
  std::vector<std::string> rest;
  int scale = 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (png && a[i] == "--scale") {
      if (i + 1 >= a.size()) {
        err << "corvane: --scale needs a number\n";
        return 2;
      }
      const std::string& k = a[++i];
      char* end = nullptr;
      const long v = std::strtol(k.c_str(), &end, 10);
      if (k.empty() || *end != '\0' || v < 1 || v > 16) {
        err << "corvane: --scale takes a whole number from 1 to 16, not " << k << "\n";
        return 2;
      }
      scale = static_cast<int>(v);
      continue;
    }
    rest.push_back(a[i]);
  }
  if (rest.size() < 2) {
    err << "corvane: " << name << " needs a folder and a project file\n";
    return 2;
  }
  const std::string dir = rest[0];
  const std::string file = rest[1];
  const std::vector<std::string> holeNames(rest.begin() + 2, rest.end());

  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  std::vector<ExportHole> holes;
  if (!openExportHoles(project, file, holeNames, holes, err)) return 1;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir)) {
    err << "corvane: cannot create the folder " << dir << "\n";
    return 1;
  }
  auto app = offscreenApplication();
  QtImageCodec codec;
  std::vector<std::string> written;
  const auto patterns = workingFolderPatterns(err);
  std::string error;
  const char* extension = png ? ".png" : format == PageFormat::Dxf ? ".dxf" : ".svg";
  const PageWriter writer = png                          ? pngPageWriter(scale)
                            : format == PageFormat::Dxf ? dxfPageWriter(codec)
                                                         : svgPageWriter(codec);
  const bool ok = exportPages(project, holes, dir, extension, patterns.get(), &codec, writer,
                              written, error);
  project.closeProject();
  for (const auto& path : written) out << path << "\n";
  if (!ok) {
    err << "corvane: " << error << "\n";
    return 1;
  }
  return 0;
}

// --export-pdf OUT.pdf FILE [HOLE...]: the printed sheets of the holes (all holes in hole
// order when none is named), one copy, as one A4 PDF with the page numbers the project's
// settings ask for. The project file is opened read-only and never changed.
int commandExportPdf(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.size() < 2) {
    err << "corvane: --export-pdf needs an output file and a project file\n";
    return 2;
  }
  const std::string& target = a[0];
  const std::string& file = a[1];
  const std::vector<std::string> holeNames(a.begin() + 2, a.end());
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  std::vector<ExportHole> holes;
  if (!openExportHoles(project, file, holeNames, holes, err)) return 1;
  std::vector<std::string> numbers;
  for (const ExportHole& h : holes) numbers.push_back(h.number);
  SheetJob job;
  std::string missing;
  const PrintPreparation prepared = preparePrint(project, numbers, job.holes, &missing);
  if (prepared == PrintPreparation::UnknownHole) {
    err << "corvane: no hole " << shownName(missing) << " in " << file << "\n";
    return 1;
  }
  if (prepared == PrintPreparation::ReadFailed) {
    err << "corvane: cannot read the holes of " << file << "\n";
    return 1;
  }
  if (prepared == PrintPreparation::NothingToPrint) {
    err << "corvane: no holes to print; " << target << " not written\n";
    return 1;
  }
  job.numbering = readPageNumbering(project);
  // The holes' rows are read while the sheets are drawn.
  job.project = &project;
  auto app = offscreenApplication();
  QtImageCodec codec;
  const auto patterns = workingFolderPatterns(err);
  job.patterns = patterns.get();
  job.codec = &codec;
  std::string error;
  const bool written = writeSheetsPdf(QString::fromStdString(target), job, error);
  project.closeProject();
  if (!written) {
    err << "corvane: " << error << "\n";
    return 1;
  }
  out << target << ": " << sheetCount(job.holes, 1) << " pages\n";
  return 0;
}

int commandMakeDemo(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.size() != 1) {
    err << "corvane: --make-demo needs exactly one file name\n";
    return 2;
  }
  StreamPrompt prompt(err);
  std::string error;
  if (!makeDemoProject(a[0], prompt, error)) {
    err << "corvane: " << error << "\n";
    return 1;
  }
  out << a[0] << ": " << demoHoleNumbers().size() << " holes\n";
  return 0;
}

// --check FILE: the findings of "资料校对", one a line. Exit 0 when nothing was found, 1
// when something was, 2 when the project cannot be read. The file is opened read-only.
int commandCheck(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.size() != 1) {
    err << "corvane: --check needs exactly one file name\n";
    return 2;
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, a[0], Access::ReadOnly, err)) return 2;
  const ProofreadingReport report = proofreadReportData(project);
  project.closeProject();
  for (const std::string& line : report.findingLines()) out << line << "\n";
  out.flush();
  // Findings are the command's output; a file it could not read is an error.
  if (report.readFailed) {
    err << "corvane: " << report.readFailureLine() << " [" << a[0] << "]\n";
    return 2;
  }
  return report.passed() ? 0 : 1;
}

// --import TARGET SOURCE [HOLE...]: the holes of SOURCE (all, in its hole order, when none
// is named) copied into TARGET by the import of the menu, which is then saved. SOURCE is
// only read. A hole that fails leaves TARGET as it was: nothing is saved then.
int commandImport(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.size() < 2) {
    err << "corvane: --import needs a target and a source project file\n";
    return 2;
  }
  const std::string& targetPath = a[0];
  const std::string& sourcePath = a[1];
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, targetPath, Access::ReadWrite, err)) return 1;
  SqlDatabase source;
  std::string why;
  if (!openImportSource(source, sourcePath, project, &why)) {
    err << "corvane: " << cannotOpenSourceText(why, sourcePath) << "\n";
    return 1;
  }
  std::vector<std::string> holes;
  std::set<std::string> present;
  const std::optional<std::vector<SelectionRow>> listed = holeSelectionRows(source);
  if (!listed) {
    err << "corvane: " << import_text::kSourceFailed << " [" << sourcePath << "]\n";
    return 1;
  }
  for (const SelectionRow& row : *listed) {
    if (a.size() == 2) holes.push_back(row.孔号);
    present.insert(row.孔号);
  }
  for (std::size_t i = 2; i < a.size(); ++i) {
    if (!present.count(a[i])) {
      err << "corvane: no hole " << shownName(a[i]) << " in " << sourcePath << "\n";
      return 1;
    }
    holes.push_back(a[i]);
  }
  const ImportResult result = importHoles(project, source, holes);
  source.close();
  if (!result.complete()) {
    err << "corvane: nothing imported into " << targetPath << "\n";
    return 1;
  }
  if (!session.order().refresh(project)) {
    err << "corvane: " << hole_list_text::kReadFailed << " [" << targetPath << "]\n";
    return 1;
  }
  if (!project.save()) return 1;
  project.closeProject();
  for (const ImportedHole& h : result.imported) {
    out << h.sourceNumber;
    if (h.number != h.sourceNumber) out << " -> " << h.number;
    out << "\n";
  }
  return out.good() ? 0 : 1;
}

// --strength FILE [PILE...]: the depth groups of the piles' core strengths and each pile's
// representative value, as the statistics view computes them. Read only.
int commandStrength(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  if (a.empty()) {
    err << "corvane: --strength needs a project file\n";
    return 2;
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, a[0], Access::ReadOnly, err)) return 1;
  const auto rows = loadTestedPiles(project);
  if (!rows) {
    err << "corvane: cannot read the tested piles of " << a[0] << "\n";
    return 1;
  }
  // Named piles can be shown while other holes still wait for theirs.
  if (a.size() == 1 ? !everyRowHasPile(*rows) : rows->empty()) {
    err << "corvane: " << strength_text::kPilesNotSet << "\n";
    return 1;
  }
  // The named piles, each with every row that carries its number; all piles when none.
  std::vector<PileRow> chosen;
  if (a.size() == 1) {
    chosen = *rows;
  } else {
    std::unordered_map<std::string, std::vector<const PileRow*>> named;
    for (const PileRow& r : *rows) named[r.桩号].push_back(&r);
    for (std::size_t i = 1; i < a.size(); ++i) {
      auto it = named.find(a[i]);
      if (it == named.end()) {
        err << "corvane: " << strength_text::notFound(a[i]) << "\n";
        return 1;
      }
      for (const PileRow* r : it->second) chosen.push_back(*r);
    }
  }
  const StrengthSettings settings = strengthSettings(project);
  out << strength_text::kTableHeader << "\n";
  const bool read = forEachPileStatistics(
      project, chosen, settings, [&](std::size_t i, const PileStatistics& statistics) {
        for (const std::string& line : strengthTableLines(tsvCell(chosen[i].桩号), statistics))
          out << line << "\n";
      });
  if (!read) return 1;  // told on the error stream
  project.closeProject();
  return out.good() ? 0 : 1;
}

std::optional<ReportTable> reportTableNamed(const std::string& name) {
  if (name == "construction") return ReportTable::Construction;
  if (name == "conclusions") return ReportTable::Conclusions;
  return std::nullopt;
}

// --import-table FILE construction|conclusions SHEET: the sheet's rows appended as the
// editor's import appends them, then saved (the command line keeps nothing unsaved).
int commandImportTable(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  const auto table = a.size() == 3 ? reportTableNamed(a[1]) : std::nullopt;
  if (!table) {
    err << "corvane: --import-table needs a project file, construction or conclusions, and "
           "a spreadsheet file\n";
    return 2;
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, a[0], Access::ReadWrite, err)) return 1;
  const SheetImport import = importSheetRows(project, *table, a[2]);
  if (!import.sheet.ok()) {
    err << "corvane: " << unreadableSheetText(import.sheet, a[2]) << "\n";
    project.closeProject();
    return 1;
  }
  const std::optional<int> added = import.added;
  if (!added || (project.isChanged() && !project.save())) {
    err << "corvane: nothing imported into " << a[0] << "\n";
    project.closeProject();
    return 1;
  }
  project.closeProject();
  out << *added << " rows added to " << reportTableName(*table) << "\n";
  return 0;
}

// --export-table FILE TABLE OUT: one table as .csv or .xlsx; the project is only read.
int commandExportTable(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  const auto& names = exportTableNames();
  if (a.size() != 3 || std::find(names.begin(), names.end(), a[1]) == names.end()) {
    err << "corvane: --export-table needs a project file, one of";
    for (const std::string& n : names) err << " " << n;
    err << ", and a .csv or .xlsx file\n";
    return 2;
  }
  if (tableFormatOf(a[2]) == TableFormat::Unknown) {
    err << "corvane: the table file must end in .csv or .xlsx: " << a[2] << "\n";
    return 2;
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, a[0], Access::ReadOnly, err)) return 1;
  const std::optional<TextTable> table = exportTable(project, a[1]);
  project.closeProject();
  if (!table) {
    err << "corvane: cannot read " << a[1] << " from " << a[0] << "\n";
    return 1;
  }
  std::string error;
  if (!writeTable(a[2], *table, error)) {
    err << "corvane: " << error << "\n";
    return 1;
  }
  out << a[2] << ": " << table->rows.size() << " rows\n";
  return 0;
}

// --report FILE OUT.docx|OUT.pdf [PILE...] [--template NAME]: the written test report of
// the piles (every tested pile when none is named) laid into the project's report template
// or the one named. Exit 0 when written (proofreading findings on standard error), 1 for an
// unknown pile, a template that cannot be read or an output that cannot be written, 2 when
// the project cannot be read. The project is only read; the output appears whole or not at
// all.
int commandReport(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  std::vector<std::string> rest;
  std::string templateName;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--template") {
      if (i + 1 >= a.size()) {
        err << "corvane: --template needs a template name\n";
        return 2;
      }
      templateName = a[++i];
      continue;
    }
    rest.push_back(a[i]);
  }
  if (rest.size() < 2) {
    err << "corvane: --report needs a project file and an output file (.docx or .pdf)\n";
    return 2;
  }
  const std::string& file = rest[0];
  const std::string& target = rest[1];
  const ReportFormat format = reportFormatOf(target);
  if (format == ReportFormat::Unknown) {
    err << "corvane: " << report_output_text::kBadExtension << target << "\n";
    return 2;
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, file, Access::ReadOnly, err)) return 2;
  // What would make the work useless is found before it starts.
  if (templateName.empty()) templateName = projectReportTemplate(project);
  const std::string templatePath = findReportTemplate(templateName, true);
  if (templatePath.empty()) {
    err << "corvane: " << docx_text::kTemplateUnreadable << shownName(templateName) << "\n";
    return 1;
  }
  if (format == ReportFormat::Pdf && findOfficeProgram().empty()) {
    err << "corvane: " << report_output_text::kNoOffice << "\n";
    return 1;
  }
  if (!outputFolderWritable(target)) {
    err << "corvane: " << report_output_text::kCannotWrite << target << "\n";
    return 1;
  }
  ReportOptions options;
  options.piles.assign(rest.begin() + 2, rest.end());
  options.date = todayReportDate();
  if (project.setting("自动校对") == "1") {
    const ProofreadingReport check = proofreadReportData(project);
    if (check.readFailed) {
      err << "corvane: " << proofreading_text::kReadFailed << " [" << file << "]\n";
      return 2;
    }
    if (!check.passed()) {
      options.proofreading = check.lines();
      for (const std::string& line : options.proofreading) err << "corvane: " << line << "\n";
    }
  }
  WrittenReport report;
  const ReportBuildResult built = buildWrittenReport(project, options, report);
  project.closeProject();
  if (built.status == ReportBuild::UnknownPile) {
    err << "corvane: " << strength_text::notFound(shownName(built.pile)) << "\n";
    return 1;
  }
  if (built.status == ReportBuild::ReadFailed) {
    err << "corvane: cannot read the report data of " << file << "\n";
    return 2;
  }
  auto app = offscreenApplication();
  QtImageCodec codec;
  const auto patterns = workingFolderPatterns(err);
  SheetPictureMaker pictures(patterns.get(), &codec);
  ReportWriteOptions write;
  write.songFace = songFaceName();
  const ReportOutcome outcome = writeReportFile(templatePath, report, pictures, target, write);
  for (const std::string& w : outcome.warnings) err << "corvane: " << w << "\n";
  if (outcome.status != ReportStatus::Written) {
    err << "corvane: " << outcome.message << "\n";
    return 1;
  }
  out << target << ": " << report.logPageCount() << " log pages\n";
  return 0;
}

// --draft-conclusions FILE [PILE...]: the conclusion each pile's test data suggest, as the
// conclusions editor's "按检测数据填写" fills it, tab-separated under the list's captions.
// Read only.
int commandDraftConclusions(const std::vector<std::string>& a, std::ostream& out,
                            std::ostream& err) {
  if (a.empty()) {
    err << "corvane: --draft-conclusions needs a project file\n";
    return 2;
  }
  StreamPrompt prompt(err);
  ProjectSession session(prompt);
  ProjectDatabase& project = session.project();
  if (!openProject(project, a[0], Access::ReadOnly, err)) return 2;
  const ConclusionDrafts drafts =
      draftConclusions(project, std::vector<std::string>(a.begin() + 1, a.end()));
  project.closeProject();
  if (drafts.result.status == FactsStatus::UnknownPile) {
    err << "corvane: " << strength_text::notFound(shownName(drafts.result.pile)) << "\n";
    return 1;
  }
  if (drafts.result.status == FactsStatus::ReadFailed) {
    err << "corvane: cannot read the report data of " << a[0] << "\n";
    return 2;
  }
  const auto& columns = reportColumns(ReportTable::Conclusions);
  for (std::size_t i = 0; i < columns.size(); ++i) out << (i ? "\t" : "") << columns[i].heading;
  out << "\n";
  for (const auto& row : drafts.rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << tsvCell(row[i]);
    out << "\n";
  }
  return out.good() ? 0 : 1;
}

const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table = {
      {"--new", {"--new FILE [HOLE...]",
                 "create a project file with these holes (refuses to overwrite)", commandNew}},
      {"--check", {"--check FILE",
                   "proofread the report data (资料校对), one finding a line; exit 0 when "
                   "nothing was found, 1 when something was, 2 when the file cannot be read",
                   commandCheck}},
      {"--import", {"--import TARGET SOURCE [HOLE...]",
                    "copy holes with their layers, samples and tests from SOURCE into TARGET "
                    "(all holes in hole order when none is named); a taken number gets the "
                    "suffix 重复N; TARGET is saved, SOURCE only read",
                    commandImport}},
      {"--list", {"--list FILE", "print the hole list as tab-separated UTF-8 text (read only)",
                  commandList}},
      {"--export-svg",
       {"--export-svg DIR FILE [HOLE...]",
        "write every page of the holes (all holes in hole order when none is named) as "
        "DIR/<hole>-<page>.svg",
        [](const std::vector<std::string>& a, std::ostream& o, std::ostream& e) {
          return exportCommand(a, o, e, PageFormat::Svg);
        }}},
      {"--export-dxf",
       {"--export-dxf DIR FILE [HOLE...]",
        "the same as A4 CAD drawings in millimetres (DIR/<hole>-<page>.dxf), their hatch "
        "pictures beside them as DIR/<hole>-<page>_<n>.png",
        [](const std::vector<std::string>& a, std::ostream& o, std::ostream& e) {
          return exportCommand(a, o, e, PageFormat::Dxf);
        }}},
      {"--export-png",
       {"--export-png DIR FILE [HOLE...] [--scale K]",
        "the same as PNG images of 840 x 1188 pixels, K times larger with --scale K",
        [](const std::vector<std::string>& a, std::ostream& o, std::ostream& e) {
          return exportCommand(a, o, e, PageFormat::Png);
        }}},
      {"--export-pdf",
       {"--export-pdf OUT.pdf FILE [HOLE...]",
        "write the printed A4 sheets of the holes (all holes in hole order when none is "
        "named) as one PDF file",
        commandExportPdf}},
      {"--strength",
       {"--strength FILE [PILE...]",
        "print the depth groups, their average core strengths and the representative value "
        "of the tested piles (all piles when none is named) as tab-separated text (read only)",
        commandStrength}},
      {"--make-demo", {"--make-demo FILE",
                       "create an example project with a dozen holes (refuses to overwrite)",
                       commandMakeDemo}},
      {"--import-table",
       {"--import-table FILE construction|conclusions SHEET",
        "append the rows of a .xls, .xlsx or .csv sheet to the construction data or the "
        "conclusions and save",
        commandImportTable}},
      {"--report",
       {"--report FILE OUT.docx|OUT.pdf [PILE...] [--template NAME]",
        "write the test report of the piles (all tested piles when none is named) as a Word "
        "document or, through LibreOffice, a PDF, laid out by the project's report template "
        "or the one named (a name in the FORM folders or a path); read only",
        commandReport}},
      {"--draft-conclusions",
       {"--draft-conclusions FILE [PILE...]",
        "print the conclusion the test data suggest for each pile (all tested piles when none "
        "is named) as tab-separated text (read only)",
        commandDraftConclusions}},
      {"--export-table",
       {"--export-table FILE construction|conclusions|overview|holes|layers|samples OUT",
        "write the table as OUT, .csv (UTF-8) or .xlsx by its extension (read only)",
        commandExportTable}},
  };
  return table;
}

void printHelp(std::ostream& out) {
  out << "Usage: corvane [FILE]\n"
         "       corvane COMMAND ...\n\n"
         "Without a command the program window starts and opens FILE when given.\n\n"
         "Commands:\n"
         "  --help            show this help\n"
         "  --version         show the program version\n";
  for (const auto& [name, c] : commands()) {
    std::string u = "  " + c.usage;
    if (u.size() < 20) u.resize(20, ' ');
    else u += "\n" + std::string(20, ' ');
    out << u << c.help << "\n";
  }
}

}  // namespace

std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  if (args.empty()) return std::nullopt;
  const std::string& first = args.front();
  if (first == "--help" || first == "-h") {
    printHelp(out);
    return 0;
  }
  if (first == "--version") {
    out << "corvane " << CORVANE_VERSION << "\n";
    return 0;
  }
  auto it = commands().find(first);
  if (it != commands().end())
    return it->second.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  if (first.size() > 1 && first[0] == '-') {
    err << "corvane: unknown option " << first << " (see corvane --help)\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace corvane
