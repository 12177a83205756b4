#pragma once
// The rules of the settings window "设置": what its controls show for the stored settings
// of a project, how they react to each other, what is checked before anything is kept,
// and the order in which confirming writes the settings. The window only shows this form.
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class ProjectDatabase;
class Prompt;

// 取舍 of the strength averages as the radios show it; Unset for a stored value no radio
// stands for.
enum class Rounding { None, HalfUp, OddUpEvenDown, Unset };
enum class ReportLayout { First, Second, Unset };
enum class ConclusionMode { Automatic, Custom, Unset };

struct SettingsForm {
  std::string sampleTolerance;          // XC: 取样差距
  Rounding rounding = Rounding::Unset;  // DXK1, DXK4, DXK5
  bool oneDecimal = false;              // XZK4: shows only whether the rule rounds
  std::string cadTemplate;              // CADMB
  std::string reportTemplate;           // DOCMB
  ReportLayout layout = ReportLayout::Unset;              // DXK2, DXK3
  ConclusionMode conclusions = ConclusionMode::Unset;     // DXK6, DXK7
  bool proofreadBeforeReport = false;   // XZK1
  bool ownPageNumbers = false;          // XZK2 柱状图独立页码
  bool reportPageNumbers = false;       // XZK3 插入报告
  std::string startPage;                // BJK1
  std::string fontSize;                 // BJK2
  bool pageBoxesEnabled = false;        // BJK1 and BJK2
  bool keepAsDefaults = false;          // XZK5

  // Choosing a rounding radio: XZK4 follows it.
  void chooseRounding(Rounding r);
  // Ticking or clearing 插入报告. Ticking fills the boxes from the stored values; a stored
  // font size that is not a whole number other than 0 gives 13.
  void setReportPageNumbers(bool on, const std::string& storedStartPage,
                            const std::string& storedFontSize);
};

namespace settings_text {
inline constexpr const char* kBadTolerance = "取样差距应为不小于0的数字。";
inline constexpr const char* kBadStartPage = "起始页码应为不小于1的整数。";
inline constexpr const char* kBadFontSize = "页码字体应为6到72之间的整数。";
inline constexpr const char* kDefaultsNotKept = "设置已保存到本工程，但未能保存为新工程的模板";
}  // namespace settings_text

// The form as the window opens over the project's stored settings.
SettingsForm loadSettingsForm(ProjectDatabase& project);

// What is wrong with the form, as the message the window shows; nullopt when it can be
// kept. Values that are not stored (the page boxes while 插入报告 is clear) are not checked.
std::optional<std::string> checkSettingsForm(const SettingsForm& form);

// Confirming: checks the form, then writes the settings in their fixed order as one edit,
// and, when XZK5 is ticked, keeps them as the user's defaults for new projects. A wrong
// value is told through the prompt and nothing is written. True when the project's
// settings were kept (the window closes).
bool confirmSettingsForm(ProjectDatabase& project, Prompt& prompt, const SettingsForm& form);

// 结论 is "1": the conclusions are written by hand, so "自定义结论" is offered.
bool conclusionsAreCustom(ProjectDatabase& project);

// The template files the window offers: names (without folder) of the files in the
// folders matching prefix*suffix (the suffix without regard to case), each name once,
// sorted by name.
std::vector<std::string> templateNames(const std::vector<std::string>& folders,
                                       const std::string& prefix, const std::string& suffix);
// The program's "FORM" folders: one in each of the program's data folders, so templates
// the user keeps in ~/.local/share/corvane/FORM are offered beside the shipped ones.
std::vector<std::string> templateFolders();
inline constexpr const char* kCadTemplatePrefix = "钻芯柱状图";
inline constexpr const char* kCadTemplateSuffix = ".dwg";
inline constexpr const char* kReportTemplatePrefix = "报告模板";
inline constexpr const char* kReportTemplateSuffix = ".docx";
inline constexpr const char* kDefaultReportTemplate = "报告模板.docx";
// The template a stored 报告模板 names: the old default "报告模板.doc" (a format the
// report is not written in) and an empty setting stand for 报告模板.docx.
std::string reportTemplateName(const std::string& stored);

}  // namespace corvane
