#pragma once
// The header fields of the hole on show that are typed on the log page. Apart from the
// hole itself because Qt's meta-object compiler, which reads the window headers that
// include the hole, stops at the Chinese names of the fields.
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class ProjectDatabase;
struct CurrentHole;

// The header fields written from the log page (and 比例 from the scale box).
enum class HeaderField { 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, 开孔日期,
                         终孔日期, 比例, 检测, 校对 };

// Column name of a header field in 桩号孔号表.
const char* headerColumn(HeaderField field);

// Writes one header field of the current hole as it stands (numbers of 施工桩长, 桩顶标高
// and 比例 given as decimal text, written as numbers), stamps ti, marks the project
// changed and updates the cache. False when there is no current hole or the write failed.
[[nodiscard]] bool writeHeaderField(ProjectDatabase& project, CurrentHole& current, HeaderField field,
                      const std::string& value);

// What a header box shows after it was left, and what happened.
struct HeaderBoxResult {
  std::string text;     // the box's new text
  bool written = false; // the value differed from the cached one and was written
  bool refused = false; // the text was not accepted; the box shows the stored value again
};

// A header box on the log page loses the focus: checks and normalises its text, writes it
// when it differs from the cached field (two-decimal numbers with "m", dates as
// 2008年03月05日, other texts as typed). An unreadable date is refused with
// a message naming the field and the forms accepted; an empty date box clears the date. A length box whose text is no number
// is refused with a message naming the field; an empty one stores 0 (设计桩径: no value). 比例 is not a box of this kind.
[[nodiscard]] HeaderBoxResult applyHeaderBox(ProjectDatabase& project, CurrentHole& current,
                               HeaderField field, const std::string& boxText);

// The number at the start of a text, as a number box reads it ("12.5m" is 12.5); 0 when
// the text does not start with a number.
double leadingNumber(std::string_view text);

// A date in one of the forms 2008年3月5日, 2008-03-05, 2008/3/5, 2008.3.5 or 20080305
// (blanks around allowed), written as 2008年03月05日; nullopt when it is not a date.
std::optional<std::string> normaliseDate(std::string_view text);

// The message of a refused date ("日期格式有误"): the field, the text found and the forms
// accepted.
std::string dateRefusedMessage(const std::string& field, std::string_view text);

}  // namespace corvane
