/*
 * Turns a built report into a .docx or .pdf file, and runs the menu command around that.
 * runWrittenReport checks the output path, the template, the office program and the output folder.
 * It can proofread first and ask whether to go on, then builds the report and calls
 * writeReportFile. For a docx, that function writes straight to the output path. For a PDF, it
 * writes the docx into a scratch folder, converts it with a headless LibreOffice on a private
 * profile, and copies the PDF into place through writeWholeFile.
 */
#include "report/report_output.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <pugixml.hpp>

#include "common/app_paths.h"
#include "common/child_call.h"
#include "common/prompt.h"
#include "common/whole_file.h"
#include "patterns/settings_form.h"
#include "report/proofreading.h"
#include "report/strength_statistics.h"
#include "store/project_database.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Lower-cases the extension with its dot, e.g. "Report.PDF" gives ".pdf", so format checks ignore
// case.
std::string lowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// A missing path or any error counts as not a file instead of throwing.
bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A folder of its own for one conversion, removed with everything in it.
class ScratchFolder {
 public:
  // mkdtemp creates a new folder with a unique name under the temp directory, or under /tmp when
  // none is known. On failure, path_ stays empty and callers must check it.
  ScratchFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "corvane-report-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  // Removes the folder and everything in it when the object goes out of scope; errors are ignored.
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // Not copyable: a copy would remove the same folder a second time.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A file URL of a path: bytes other than unreserved ones and "/" percent-encoded.
std::string fileUrl(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    // Unreserved characters and "/" pass through. Every other byte, including each byte of a UTF-8
    // name, becomes %XX; e.g. a space (0x20) gives "%20".
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

// Seeds a new LibreOffice profile with a font replacement table: 宋体 (and its Latin name)
// drawn in the given face, the one the program draws the logs in. Without it the office
// falls back to a sans face where a Song face is installed.
void writeFontReplacements(const fs::path& profile, const std::string& face) {
  std::error_code ec;
  fs::create_directories(profile / "user", ec);
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node items = doc.append_child("oor:items");
  items.append_attribute("xmlns:oor") = "http://openoffice.org/2001/registry";
  items.append_attribute("xmlns:xs") = "http://www.w3.org/2001/XMLSchema";
  items.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  const auto prop = [](pugi::xml_node parent, const char* name, const std::string& value) {
    pugi::xml_node p = parent.append_child("prop");
    p.append_attribute("oor:name") = name;
    p.append_attribute("oor:op") = "fuse";
    p.append_child("value").text().set(value.c_str());
  };
  // The first item turns font replacement on; the loop then adds one pair per replaced name, as
  // nodes "_0" and "_1".
  pugi::xml_node on = items.append_child("item");
  on.append_attribute("oor:path") = "/org.openoffice.Office.Common/Font/Substitution";
  prop(on, "Replacement", "true");
  int n = 0;
  for (const char* replaced : {"宋体", "SimSun"}) {
    pugi::xml_node item = items.append_child("item");
    item.append_attribute("oor:path") = "/org.openoffice.Office.Common/Font/Substitution/FontPairs";
    pugi::xml_node node = item.append_child("node");
    node.append_attribute("oor:name") = ("_" + std::to_string(n++)).c_str();
    node.append_attribute("oor:op") = "replace";
    prop(node, "Always", "true");
    prop(node, "OnScreenOnly", "false");
    prop(node, "ReplaceFont", replaced);
    prop(node, "SubstituteFont", face);
  }
  doc.save_file((profile / "user" / "registrymodifications.xcu").c_str(), "", pugi::format_raw,
                pugi::encoding_utf8);
}

// Time allowed to LibreOffice: starting it, then a little for every log page.
int conversionSeconds(int logPages) { return 180 + 2 * logPages; }

}  // namespace

// The format depends only on the extension, regardless of case: "a.DOCX" is Docx, while "a.doc" is
// Unknown.
ReportFormat reportFormatOf(const std::string& path) {
  const std::string ext = lowerExtension(path);
  if (ext == ".docx") return ReportFormat::Docx;
  if (ext == ".pdf") return ReportFormat::Pdf;
  return ReportFormat::Unknown;
}

std::string projectReportTemplate(ProjectDatabase& project) {
  return reportTemplateName(project.setting("报告模板"));
}

// A name containing "/" is taken as a path, accepted only when allowPath is set and it is a
// regular file. A bare name is tried in the user data folder's FORM subfolder, then in each
// templateFolders entry; the first regular file wins.
std::string findReportTemplate(const std::string& name, bool allowPath) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return allowPath && isFile(name) ? name : std::string();
  if (name == "." || name == "..") return {};
  std::vector<std::string> folders;
  if (const std::string own = userDataDirectory(); !own.empty())
    folders.push_back((fs::path(own) / "FORM").string());
  for (const std::string& f : templateFolders()) folders.push_back(f);
  for (const std::string& f : folders) {
    const fs::path candidate = fs::path(f) / name;
    if (isFile(candidate)) return candidate.string();
  }
  return {};
}

// Searches every PATH entry for soffice first, and only then for libreoffice; a match must be a
// regular file this process may execute.
std::string findOfficeProgram() {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  const std::string list = path;
  for (const char* program : {"soffice", "libreoffice"}) {
    std::size_t start = 0;
    for (;;) {
      // For PATH "/usr/bin::/opt/lo" the entries are "/usr/bin", "" and "/opt/lo"; the empty one
      // is skipped instead of being taken as the current folder.
      const std::size_t end = list.find(':', start);
      const std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!dir.empty()) {
        const fs::path candidate = fs::path(dir) / program;
        if (isFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return {};
}

// The parent folder must exist and grant write and search permission; a bare file name is checked
// against the current folder.
bool outputFolderWritable(const std::string& outPath) {
  fs::path folder = fs::path(outPath).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// tm_year counts from 1900 and tm_mon from 0, hence the offsets.
std::string todayReportDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return reportDateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// All checks run before anything is written: the extension, the office program (PDF only) and the
// output folder. The scratch folder is made for both formats, but only a PDF uses it.
ReportOutcome writeReportFile(const std::string& templatePath, const WrittenReport& report,
                              LogPictureMaker& pictures, const std::string& outPath,
                              const ReportWriteOptions& options) {
  ReportOutcome outcome;
  // Sets the status and message on the shared outcome and returns a copy, so any warnings gathered
  // so far go out with a failure.
  const auto failed = [&](ReportStatus status, std::string message) {
    outcome.status = status;
    outcome.message = std::move(message);
    return outcome;
  };
  const ReportFormat format = reportFormatOf(outPath);
  if (format == ReportFormat::Unknown)
    return failed(ReportStatus::OutputUnwritable, report_output_text::kBadExtension + outPath);
  std::string office;
  if (format == ReportFormat::Pdf) {
    office = findOfficeProgram();
    if (office.empty()) return failed(ReportStatus::NoOffice, report_output_text::kNoOffice);
  }
  if (!outputFolderWritable(outPath))
    return failed(ReportStatus::OutputUnwritable, report_output_text::kCannotWrite + outPath);

  ScratchFolder scratch;
  std::string docxPath = outPath;
  if (format == ReportFormat::Pdf) {
    if (scratch.path().empty())
      return failed(ReportStatus::ConversionFailed, report_output_text::kConversionFailed);
    docxPath = (fs::path(scratch.path()) / "report.docx").string();
  }
  // Pictures are drawn as PNG for a PDF and in the compact format for a docx.
  pictures.setFormat(format == ReportFormat::Pdf ? LogPictureFormat::Png : LogPictureFormat::Compact);
  DocxResult written = writeReportDocx(templatePath, report, pictures, docxPath, options.progress);
  outcome.warnings = std::move(written.warnings);
  // Each DocxStatus is mapped to a report status; only Written falls through.
  switch (written.status) {
    case DocxStatus::Written:
      break;
    case DocxStatus::TemplateUnreadable:
      return failed(ReportStatus::TemplateUnreadable, written.error);
    case DocxStatus::OutputUnwritable:
      return failed(ReportStatus::OutputUnwritable, report_output_text::kCannotWrite + outPath);
    case DocxStatus::Cancelled:
      return failed(ReportStatus::Cancelled, {});
    case DocxStatus::PicturesFailed:
      return failed(ReportStatus::PicturesFailed, written.error);
  }
  // A docx was written straight to outPath, so nothing is left to do.
  if (format == ReportFormat::Docx) return outcome;

  // LibreOffice with a profile of its own: the user's may be in use by an open office
  // window, which would make a second instance hand the work over and return at once.
  const fs::path profile = fs::path(scratch.path()) / "profile";
  if (!options.songFace.empty()) writeFontReplacements(profile, options.songFace);
  const std::vector<std::string> argv = {
      office,
      "-env:UserInstallation=" + fileUrl(profile.string()),
      "--headless",
      "--norestore",
      "--nolockcheck",
      "--convert-to",
      // Pictures kept lossless and at their resolution.
      "pdf:writer_pdf_Export:{\"UseLosslessCompression\":{\"type\":\"boolean\",\"value\":\"true\"},"
      "\"ReduceImageResolution\":{\"type\":\"boolean\",\"value\":\"false\"}}",
      "--outdir",
      scratch.path(),
      docxPath};
  // The time limit grows with the log pages: e.g. 10 pages allow 180 + 2 × 10 = 200 seconds.
  const ProgramRun run = runProgram(argv, conversionSeconds(report.logPageCount()), options.keepGoing);
  // LibreOffice names its output after the input, so report.docx becomes report.pdf in the scratch
  // folder.
  const fs::path pdf = fs::path(scratch.path()) / "report.pdf";
  // Stopped becomes a silent cancel and a timeout gets its own text. Any other non-success, or a
  // missing report.pdf, is the general conversion failure.
  if (run == ProgramRun::Stopped) return failed(ReportStatus::Cancelled, {});
  if (run == ProgramRun::TimedOut)
    return failed(ReportStatus::ConversionFailed, report_output_text::kConversionTimedOut);
  if (run != ProgramRun::Succeeded || !isFile(pdf))
    return failed(ReportStatus::ConversionFailed, report_output_text::kConversionFailed);
  // The PDF is copied onto the temporary file that writeWholeFile supplies; the copy counts only
  // when copy_file returns true with no error code.
  const WholeFileStatus placed = writeWholeFile(outPath, [&](const std::string& temporary) {
    std::error_code ec;
    return fs::copy_file(pdf, temporary, fs::copy_options::overwrite_existing, ec) && !ec;
  });
  if (placed != WholeFileStatus::Written)
    return failed(ReportStatus::OutputUnwritable, report_output_text::kCannotWrite + outPath);
  return outcome;
}

// Checks the request in the same order as writeReportFile, so each problem gets its own message
// before any work is done. Here the template is looked up by bare name only.
ReportRun runWrittenReport(ProjectDatabase& project, Prompt& prompt, const ReportRequest& request,
                           LogPictureMaker& pictures, const ReportWriteOptions& options) {
  namespace text = report_output_text;
  if (request.outPath.empty()) {
    prompt.warn(text::kNoOutput);
    return ReportRun::Failed;
  }
  const ReportFormat format = reportFormatOf(request.outPath);
  if (format == ReportFormat::Unknown) {
    prompt.warn(text::kBadExtension + request.outPath);
    return ReportRun::Failed;
  }
  const std::string templatePath = findReportTemplate(request.templateName, false);
  if (templatePath.empty()) {
    prompt.error(docx_text::kTemplateUnreadable + request.templateName);
    return ReportRun::Failed;
  }
  if (format == ReportFormat::Pdf && findOfficeProgram().empty()) {
    prompt.error(text::kNoOffice);
    return ReportRun::Failed;
  }
  if (!outputFolderWritable(request.outPath)) {
    prompt.error(text::kCannotWrite + request.outPath);
    return ReportRun::Failed;
  }
  ReportOptions report;
  report.piles = request.piles;
  report.date = request.date;
  // Proofreading runs only when the 自动校对 setting is "1". Findings are shown with a yes/no
  // question: any answer but Yes stops the run, while Yes carries the finding lines into the
  // report.
  if (project.setting("自动校对") == "1") {
    const ProofreadingReport check = proofreadReportData(project);
    // A read failure ends the run even when findings were also made.
    if (check.readFailed) {
      prompt.error(text::kReadFailed);
      return ReportRun::Failed;
    }
    if (!check.passed()) {
      std::string findings;
      for (const std::string& line : check.lines()) findings += line + "\n";
      if (prompt.ask(findings + "\n" + text::kAskGoOn, Buttons::YesNo, Icon::Question) != Answer::Yes)
        return ReportRun::Stopped;
      report.proofreading = check.lines();
    }
  }
  WrittenReport built;
  const ReportBuildResult result = buildWrittenReport(project, report, built);
  // Any status other than these two goes on to writing the file.
  if (result.status == ReportBuild::UnknownPile) {
    prompt.error(strength_text::notFound(result.pile));
    return ReportRun::Failed;
  }
  if (result.status == ReportBuild::ReadFailed) {
    prompt.error(text::kReadFailed);
    return ReportRun::Failed;
  }
  const ReportOutcome outcome = writeReportFile(templatePath, built, pictures, request.outPath, options);
  // A cancel ends quietly; any other failure shows the outcome's message.
  if (outcome.status == ReportStatus::Cancelled) return ReportRun::Cancelled;
  if (outcome.status != ReportStatus::Written) {
    prompt.error(outcome.message);
    return ReportRun::Failed;
  }
  // Warnings are shown only after a successful write, each on its own line under the kWarnings
  // text.
  if (!outcome.warnings.empty()) {
    std::string lines = text::kWarnings;
    for (const std::string& w : outcome.warnings) lines += "\n" + w;
    prompt.warn(lines);
  }
  return ReportRun::Written;
}

}  // namespace corvane
