#include "chart/scale_box.h"

#include "common/gbk.h"
#include "common/name_text.h"
#include "records/current_hole.h"
#include "records/derived_values.h"
#include "records/header_fields.h"
#include "store/project_database.h"

namespace corvane {

namespace {

// A scale beyond this would put a page's worth of drawing below one unit.
constexpr long long kLargestScale = 1000000;

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

ScaleBoxInput readScaleBox(const std::string& original) {
  ScaleBoxInput in;
  in.text = original;
  replaceAll(in.text, "1：", "1:");
  if (in.text.find("1:") == std::string::npos) return in;

  // The number starts after the first two bytes; a character split there leaves no number.
  std::size_t pos = 0;
  int bytes = 0;
  while (bytes < 2 && pos < in.text.size()) bytes += gbk::charWidth(gbk::decodeUtf8(in.text, pos));
  if (bytes != 2) return in;

  while (pos < in.text.size() && (in.text[pos] == ' ' || in.text[pos] == '\t')) ++pos;
  long long value = 0;
  bool digits = false;
  while (pos < in.text.size() && in.text[pos] >= '0' && in.text[pos] <= '9') {
    digits = true;
    value = value * 10 + (in.text[pos] - '0');
    if (value > kLargestScale) return in;
    ++pos;
  }
  if (digits && value > 0) in.scale = static_cast<int>(value);
  return in;
}

ScaleBoxResult applyScaleBox(ProjectDatabase& project, CurrentHole& current,
                             const std::string& boxText) {
  ScaleBoxResult result;
  const ScaleBoxInput in = readScaleBox(boxText);
  result.text = in.text;
  if (!in.ok()) {
    result.refused = true;
    project.prompt().ask(kScaleInputError, Buttons::Ok, Icon::None);
    return result;
  }
  if (!project.isOpen() || current.empty() || in.scale == current.比例) return result;
  // The scale and the page count it gives are one edit and one step.
  const int before = current.比例;
  EditScope edit(project, "修改比例 (" + shownName(current.孔号) + ")");
  const bool written =
      writeHeaderField(project, current, HeaderField::比例, std::to_string(in.scale));
  if (written) recomputePageCount(project, current.孔号);
  // A refusal is told once, by the commit.
  if (!edit.commit() || !written) {
    current.比例 = before;
    return result;
  }
  result.changed = true;
  return result;
}

}  // namespace corvane
