/*
 * Moves project settings between the store and the settings dialog. loadSettingsForm turns stored
 * codes into a SettingsForm, and checkSettingsForm validates what was typed. confirmSettingsForm
 * writes everything in one EditScope and may then save the project's values as user defaults.
 * Stored codes that match no choice load as Unset and are left untouched when saving.
 * templateFolders and templateNames list the template files the dialog offers.
 */
#include "patterns/settings_form.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/app_paths.h"
#include "common/gbk.h"
#include "common/numbers.h"
#include "common/prompt.h"
#include "common/text.h"
#include "store/project_database.h"
#include "store/settings_defaults.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// A whole number written with digits only (blanks around allowed).
std::optional<long> wholeNumber(std::string_view text) {
  const std::string_view t = trimmed(text);
  // At most 9 digits keeps v below 1,000,000,000, within even a 32-bit long. Signs and decimal
  // points are refused, so "-3" and "1.5" give nullopt.
  if (t.empty() || t.size() > 9) return std::nullopt;
  long v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool endsWithNoCase(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), name.rbegin(), [](char a, char b) {
    // Compares from the end, byte by byte, ignoring ASCII case only, so "Report.DOC" ends with
    // ".doc".
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

void SettingsForm::chooseRounding(Rounding r) {
  rounding = r;
  // oneDecimal follows the rule: true for HalfUp and OddUpEvenDown, false for None and Unset.
  oneDecimal = r == Rounding::HalfUp || r == Rounding::OddUpEvenDown;
}

void SettingsForm::setReportPageNumbers(bool on, const std::string& storedStartPage,
                                        const std::string& storedFontSize) {
  reportPageNumbers = on;
  pageBoxesEnabled = on;
  // Turning numbering off keeps startPage and fontSize as they were.
  if (!on) return;
  startPage = storedStartPage;
  const std::optional<long> size = wholeNumber(storedFontSize);
  // An empty, non-digit or zero stored size falls back to "13". The range is not checked here:
  // "99" is kept, and checkSettingsForm rejects it later.
  fontSize = size && *size != 0 ? storedFontSize : "13";
}

std::string reportTemplateName(const std::string& stored) {
  if (stored.empty() || stored == "报告模板.doc") return kDefaultReportTemplate;
  return stored;
}

SettingsForm loadSettingsForm(ProjectDatabase& project) {
  SettingsForm f;
  f.sampleTolerance = project.setting("取样差距");
  const std::string rounding = project.setting("取舍");
  // Any other stored code leaves the rounding and oneDecimal as the form was built.
  if (rounding == "0") f.chooseRounding(Rounding::None);
  else if (rounding == "1") f.chooseRounding(Rounding::HalfUp);
  else if (rounding == "2") f.chooseRounding(Rounding::OddUpEvenDown);
  f.cadTemplate = project.setting("CAD柱状图模板");
  f.reportTemplate = reportTemplateName(project.setting("报告模板"));
  f.proofreadBeforeReport = project.setting("自动校对") == "1";
  const std::string layout = project.setting("报告版式");
  f.layout = layout == "0" ? ReportLayout::First
                           : layout == "1" ? ReportLayout::Second : ReportLayout::Unset;
  const std::string pages = project.setting("插入页码");
  if (pages == "1" || pages == "3") f.ownPageNumbers = true;
  if (pages == "2" || pages == "3") {
    f.reportPageNumbers = true;
    f.pageBoxesEnabled = true;
    // Unlike setReportPageNumbers, the loaded start page and font size are taken exactly as
    // stored, with no fallback.
    f.startPage = project.setting("起始页");
    f.fontSize = project.setting("插入页码字体");
  }
  const std::string conclusions = project.setting("结论");
  f.conclusions = conclusions == "0" ? ConclusionMode::Automatic
                  : conclusions == "1" ? ConclusionMode::Custom : ConclusionMode::Unset;
  return f;
}

std::optional<std::string> checkSettingsForm(const SettingsForm& f) {
  const std::optional<double> tolerance = parseNumber(f.sampleTolerance);
  // Written as !(x >= 0), so a NaN result is also refused.
  if (!tolerance || !(*tolerance >= 0)) return std::string(settings_text::kBadTolerance);
  if (f.reportPageNumbers) {
    const std::optional<long> start = wholeNumber(f.startPage);
    if (!start || *start < 1) return std::string(settings_text::kBadStartPage);
    const std::optional<long> size = wholeNumber(f.fontSize);
    // The font size must lie between 6 and 72, both included.
    if (!size || *size < 6 || *size > 72) return std::string(settings_text::kBadFontSize);
  }
  return std::nullopt;
}

bool confirmSettingsForm(ProjectDatabase& project, Prompt& prompt, const SettingsForm& f) {
  // A failed check writes nothing and leaves the dialog open with a warning.
  if (const auto wrong = checkSettingsForm(f)) {
    prompt.warn(*wrong);
    return false;
  }
  {
    // All writes share one edit scope. If the commit fails, the function returns false before any
    // defaults are written.
    EditScope edit(project, "修改工程设置");
    project.writeSetting("取样差距", f.sampleTolerance);
    switch (f.rounding) {
      case Rounding::None: project.writeSetting("取舍", "0"); break;
      case Rounding::HalfUp: project.writeSetting("取舍", "1"); break;
      case Rounding::OddUpEvenDown: project.writeSetting("取舍", "2"); break;
      // A stored rule that no radio shows is kept rather than turned into another one.
      case Rounding::Unset: break;
    }
    project.writeSetting("CAD柱状图模板", f.cadTemplate);
    project.writeSetting("报告模板", f.reportTemplate);
    if (f.layout != ReportLayout::Unset)
      project.writeSetting("报告版式", f.layout == ReportLayout::First ? "0" : "1");
    if (f.conclusions != ConclusionMode::Unset)
      project.writeSetting("结论", f.conclusions == ConclusionMode::Automatic ? "0" : "1");
    project.writeSetting("自动校对", f.proofreadBeforeReport ? "1" : "0");
    project.writeSetting("插入页码", std::to_string((f.ownPageNumbers ? 1 : 0) +
                                                    (f.reportPageNumbers ? 2 : 0)));
    // The start page and font size are written only while report numbering is on, so turning it
    // off keeps the stored values.
    if (f.reportPageNumbers) {
      project.writeSetting("起始页", f.startPage);
      project.writeSetting("插入页码字体", f.fontSize);
    }
    if (!edit.commit()) return false;
  }
  // The defaults are read back from the committed project rather than from the form.
  if (f.keepAsDefaults) {
    // What the project now holds, so that a value left as it was is kept too.
    SettingValues values;
    for (const std::string& column : userDefaultSettingColumns())
      values.emplace_back(column, project.setting(column));
    const std::string& path = project.settingsDefaultsFile();
    // A failure to keep the defaults is only reported; the function still returns true because the
    // project itself was saved.
    if (!writeSettingsDefaults(path, values))
      prompt.error(std::string(settings_text::kDefaultsNotKept) +
                   (path.empty() ? "。" : "（" + path + "）。"));
  }
  return true;
}

bool conclusionsAreCustom(ProjectDatabase& project) {
  // With no project open, no setting is read and the result is false.
  return project.isOpen() && project.setting("结论") == "1";
}

// Folders are searched in order; an empty or missing folder is skipped, and an iteration error
// ends that folder quietly. A name seen in two folders is listed once. Only file names are
// returned, sorted with gbk::compare.
std::vector<std::string> templateNames(const std::vector<std::string>& folders,
                                       const std::string& prefix, const std::string& suffix) {
  std::vector<std::string> names;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) continue;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code fileError;
      if (!it->is_regular_file(fileError)) continue;
      const std::string name = it->path().filename().string();
      // The length test keeps the prefix and the suffix from overlapping. The prefix must match
      // exactly, while the suffix ignores ASCII case.
      if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
          !endsWithNoCase(name, suffix))
        continue;
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return gbk::compare(a, b) < 0; });
  return names;
}

std::vector<std::string> templateFolders() {
  std::vector<std::string> folders;
  // One "FORM" subfolder for each data directory, in the same order; they are not checked here,
  // because templateNames skips the missing ones.
  for (const std::string& base : dataDirectories()) folders.push_back((fs::path(base) / "FORM").string());
  return folders;
}

}  // namespace corvane
