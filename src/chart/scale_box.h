#pragma once
// The scale box under the log's column caption: the user types "1:" and the scale
// denominator of the hole.
#include <string>

namespace corvane {

inline constexpr const char* kScaleInputError = "比例尺输入有误！";

struct ScaleBoxInput {
  // The box text after the full-width "1：" is mended to "1:"; shown in the box even when
  // the number is refused.
  std::string text;
  // The scale denominator; 0 when the text is refused.
  int scale = 0;
  bool ok() const { return scale > 0; }
};

// Reads the box text: the full-width "1：" becomes "1:", the text must hold "1:", and the
// number is what follows the first two (GBK) bytes. Refused: no "1:", no number, 0, a
// negative number or one too large for a scale.
ScaleBoxInput readScaleBox(const std::string& text);

class ProjectDatabase;
struct CurrentHole;

struct ScaleBoxResult {
  std::string text;      // the box's text afterwards
  bool refused = false;  // "比例尺输入有误！" was shown; the hole keeps its scale
  bool changed = false;  // the hole got the new scale and page count: redraw the log
};

// The scale box loses the focus: a refused text is told, the same scale changes nothing,
// another scale is written to the current hole (ti stamped, project marked changed) and its
// page count is computed again. The page on show stays; the redraw steps back if needed.
ScaleBoxResult applyScaleBox(ProjectDatabase& project, CurrentHole& current,
                             const std::string& boxText);

}  // namespace corvane
