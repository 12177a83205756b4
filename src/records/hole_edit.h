#pragma once
// Adding, renaming and deleting holes. Each keeps the hole's layers and samples with it,
// marks the project changed, raises the hole-set-changed flag and refreshes the hole
// order; the current hole and its position follow. Questions and messages go through the
// project's prompt; the windows only show the texts and redraw.
#include <string>

namespace corvane {

class ProjectSession;


namespace hole_text {
inline constexpr const char* kEnterNumber = "请输入钻芯孔号。";
inline constexpr const char* kExists = "已存在。";  // after the hole number
inline constexpr const char* kExistsTitle = "注意";
inline constexpr const char* kAskCopy = "是否利用本孔数据?";
inline constexpr const char* kControlCharacter =
    "钻芯孔号不能含有换行、制表符等控制字符，请重新输入。";
inline constexpr const char* kInvalidText = "钻芯孔号含有无法识别的字符，请重新输入。";
}  // namespace hole_text

// The one rule for a hole number typed or brought in from elsewhere: why it cannot be a
// hole number ("请输入钻芯孔号。" when blank, or one of the two texts above for control
// characters and text that is not well-formed), empty when it can. A line break or a
// broken byte in a number would break every list, file name and page it appears on.
std::string holeNumberProblem(const std::string& number);

// "ZK＃1" → "ZK#1": the first full-width number sign typed into a hole number.
std::string halfWidthNumberSign(std::string number);

struct AddHoleResult {
  bool added = false;
  std::string error;  // why not: "请输入钻芯孔号。" or the number + "已存在。"
};

// Adds the hole without asking anything. With copy (needs a current hole) the new hole is
// a copy of the current hole's row with all its layers and samples, their ti kept;
// otherwise it is an empty hole with the current hole's project name, organisation, design
// strength, scale (100 when 0), compiler, checker and heading, and YS "1". The number is
// stored as typed; it must not be blank or taken. The new hole becomes current, at its
// place in the order; the caller shows its first page.
[[nodiscard]] AddHoleResult addHole(ProjectSession& session,
                      const std::string& number, bool copy);

// "确定" in the window "增加新孔": tells a blank, unusable or taken number, asks "是否利用本孔数据?"
// when a hole is shown, and adds. True when the hole was added (the window closes); false
// when the window stays open. The first hole of a new project is added this way too: no
// hole is current then, so nothing is asked.
[[nodiscard]] bool addHoleFromWindow(ProjectSession& session,
                       const std::string& number);

struct RenameResult {
  std::string boxText;     // the box's text afterwards ("＃" made half-width)
  bool renamed = false;
  bool keepFocus = false;  // the number was refused: the focus goes back into the box
};

// The hole-number box of the log page loses the focus: gives the current hole the typed
// number, moving its layers and samples. A blank number is told and ignored; a taken one
// is refused with number + "已存在。" (title "注意"), and so is one that breaks the rule
// of holeNumberProblem.
[[nodiscard]] RenameResult renameHole(ProjectSession& session,
                        const std::string& boxText);

struct DeleteResult {
  bool deleted = false;
  bool firstPage = false;  // the chart shows the first page of the new current hole
};

// "删除当前孔": asks "是否删除当前孔 N ？", deletes the hole with its layers and samples.
// In the chart view the hole now at the deleted one's place becomes current (the one before
// when the last was deleted, shown from its first page); with no hole left the current hole
// is cleared. In a list view the current hole stays, unless it was the deleted one.
[[nodiscard]] DeleteResult deleteHole(ProjectSession& session,
                        const std::string& number, bool chartView);

}  // namespace corvane
