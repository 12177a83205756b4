/*
 * Turns the text of a header box on the log page into a stored value of the current hole.
 * applyHeaderBox checks and normalises the text by field (lengths through withoutUnit and
 * leadingNumber to two decimals, dates through normaliseDate, other texts as typed), compares it
 * with the value cached in CurrentHole and calls writeHeaderField only when they differ.
 * writeHeaderField binds the value as text, real or integer according to kindOf, runs one UPDATE
 * of the holes table inside an EditScope, and changes the cache only after a successful commit, so
 * the cache never runs ahead of the file.
 */
#include "records/header_fields.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/name_text.h"
#include "common/numbers.h"
#include "common/text.h"
#include "records/current_hole.h"
#include "records/log_rules.h"
#include "records/records.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {

namespace {

// How a field's value is bound in the UPDATE; the dates and 设计桩径 are text columns.
enum class Kind { Text, Real, Integer };

// Only 施工桩长 and 桩顶标高 are real and only 比例 is integer; every other field falls to Text.
Kind kindOf(HeaderField f) {
  switch (f) {
    case HeaderField::施工桩长:
    case HeaderField::桩顶标高: return Kind::Real;
    case HeaderField::比例: return Kind::Integer;
    default: return Kind::Text;
  }
}

// A pointer into the cache for the text fields; nullptr for 施工桩长, 桩顶标高 and 比例, so callers pass
// only text fields here.
std::string* textField(CurrentHole& h, HeaderField f) {
  switch (f) {
    case HeaderField::工程名称: return &h.工程名称;
    case HeaderField::检测单位: return &h.检测单位;
    case HeaderField::设计强度: return &h.设计强度;
    case HeaderField::设计桩径: return &h.设计桩径;
    case HeaderField::开孔日期: return &h.开孔日期;
    case HeaderField::终孔日期: return &h.终孔日期;
    case HeaderField::检测: return &h.检测;
    case HeaderField::校对: return &h.校对;
    default: return nullptr;
  }
}

// Reads at most maxDigits digits into value; with fewer than minDigits it fails and leaves t where
// it was, though value is already overwritten. Example: "2008-3" with 1..4 digits gives 2008 and
// leaves "-3".
bool readDigits(std::string_view& t, int minDigits, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  while (n < maxDigits && n < static_cast<int>(t.size()) && t[n] >= '0' && t[n] <= '9') {
    value = value * 10 + (t[n] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  t.remove_prefix(n);
  return true;
}

// Advances t only when it starts with the token; a t shorter than the token yields a shorter
// substr, so the comparison fails.
bool consume(std::string_view& t, std::string_view token) {
  if (t.substr(0, token.size()) != token) return false;
  t.remove_prefix(token.size());
  return true;
}

// Gregorian leap years: 2000 is leap, 1900 is not, so 1900-02-29 is refused and 2000-02-29
// accepted.
bool validDate(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

// The column name is spelt as the enum value and is used both in the SQL and in the messages; ""
// only for a value outside the enum.
const char* headerColumn(HeaderField f) {
  switch (f) {
    case HeaderField::工程名称: return "工程名称";
    case HeaderField::检测单位: return "检测单位";
    case HeaderField::施工桩长: return "施工桩长";
    case HeaderField::设计强度: return "设计强度";
    case HeaderField::设计桩径: return "设计桩径";
    case HeaderField::桩顶标高: return "桩顶标高";
    case HeaderField::开孔日期: return "开孔日期";
    case HeaderField::终孔日期: return "终孔日期";
    case HeaderField::比例: return "比例";
    case HeaderField::检测: return "检测";
    case HeaderField::校对: return "校对";
  }
  return "";
}

// With no current hole (id 0 or below) nothing is written and the result is false.
bool writeHeaderField(ProjectDatabase& project, CurrentHole& current, HeaderField field,
                      const std::string& value) {
  if (current.id <= 0) return false;
  BindValue bound;
  switch (kindOf(field)) {
    case Kind::Text: bound = value; break;
    case Kind::Real: bound = twoDecimalValue(leadingNumber(value)); break;
    case Kind::Integer: {
      const double v = leadingNumber(value);
      // Rounded to the nearest integer, e.g. "99.6" becomes 100; a magnitude of 2e9 or more stores
      // 0 so the later cast to int cannot overflow.
      bound = static_cast<long long>(std::fabs(v) < 2e9 ? std::lround(v) : 0);
      break;
    }
  }
  // The edit is named after the column and the hole's shown name, e.g. 修改比例 (ZK1).
  EditScope edit(project, std::string("修改") + headerColumn(field) + " (" +
                              shownName(current.孔号) + ")");
  // Only the column name is pasted into the statement, and it comes from headerColumn; the value
  // and the id are bound. The ti stamp is set by the same statement.
  project.write(std::string("UPDATE ") + schema::kHoles + " SET " + headerColumn(field) +
                    "=?, " + schema::kStampTi + " WHERE id=?",
                {bound, static_cast<long long>(current.id)});
  // On a failed commit the cache keeps its old value, so it still matches the file.
  if (!edit.commit()) return false;
  // The cache takes the bound value, not the text, so it holds what was written: 比例 typed as
  // "99.6" is cached as 100.
  switch (field) {
    case HeaderField::施工桩长: current.施工桩长 = static_cast<float>(bound.real); break;
    case HeaderField::桩顶标高: current.桩顶标高 = static_cast<float>(bound.real); break;
    case HeaderField::比例: current.比例 = static_cast<int>(bound.integer); break;
    default: *textField(current, field) = value; break;
  }
  return true;
}

namespace {
// The number part of a length box: the page shows lengths with their unit "m".
std::string_view withoutUnit(std::string_view text) {
  std::string_view t = trimmed(text);
  if (!t.empty() && (t.back() == 'm' || t.back() == 'M')) t = trimmed(t.substr(0, t.size() - 1));
  return t;
}
}  // namespace

// The box keeps the typed text unless a branch replaces it; 比例 returns neither written nor
// refused.
HeaderBoxResult applyHeaderBox(ProjectDatabase& project, CurrentHole& current,
                               HeaderField field, const std::string& boxText) {
  HeaderBoxResult r;
  r.text = boxText;
  if (field == HeaderField::比例) return r;
  switch (field) {
    case HeaderField::施工桩长:
    case HeaderField::桩顶标高: {
      // The cached number serves both as the refusal text and as the value compared against.
      const float cached = field == HeaderField::施工桩长 ? current.施工桩长 : current.桩顶标高;
      const std::string_view number = withoutUnit(boxText);
      if (auto why = notANumberError(number, headerColumn(field))) {
        project.prompt().warn(*why);
        // The box goes back to the cached value as the page shows it, e.g. 12.5 becomes "12.50m".
        r.text = fixed(cached, 2) + "m";
        r.refused = true;
        return r;
      }
      // Example: "12.5 m" loses its unit, reads as 12.5 and shows "12.50m"; with 12.5 cached both
      // sides are "12.50" and nothing is written.
      const std::string shown = fixed(twoDecimalValue(leadingNumber(number)), 2);
      r.text = shown + "m";
      // Compared as shown: leaving a box untouched never writes.
      if (shown != fixed(cached, 2)) r.written = writeHeaderField(project, current, field, shown);
      return r;
    }
    case HeaderField::设计桩径: {
      const std::string_view t = withoutUnit(boxText);
      const std::string& cached = current.设计桩径;
      // An empty cached diameter stays empty so that an empty box compares equal and writes
      // nothing.
      const std::string cachedShown =
          trimmed(cached).empty() ? std::string() : fixed(twoDecimalValue(leadingNumber(cached)), 2);
      if (auto why = notANumberError(t, headerColumn(field))) {
        project.prompt().warn(*why);
        r.text = cachedShown + "m";
        r.refused = true;
        return r;
      }
      // An emptied box clears the diameter rather than inventing 0.00.
      const std::string value = t.empty() ? std::string() : fixed(twoDecimalValue(leadingNumber(t)), 2);
      r.text = value + "m";
      if (value != cachedShown) r.written = writeHeaderField(project, current, field, value);
      return r;
    }
    case HeaderField::开孔日期:
    case HeaderField::终孔日期: {
      // An emptied box leaves value empty, which clears a stored date; the box text is passed
      // untrimmed because normaliseDate trims it.
      const std::string& cached = *textField(current, field);
      std::string value;
      if (!trimmed(boxText).empty()) {
        auto date = normaliseDate(boxText);
        if (!date) {
          project.prompt().warn(dateRefusedMessage(headerColumn(field), boxText));
          r.text = cached;
          r.refused = true;
          return r;
        }
        value = *date;
      }
      r.text = value;
      if (value != cached) r.written = writeHeaderField(project, current, field, value);
      return r;
    }
    // Other text fields are compared and written exactly as typed, blanks included.
    default: {
      if (boxText != *textField(current, field))
        r.written = writeHeaderField(project, current, field, boxText);
      return r;
    }
  }
}

std::string dateRefusedMessage(const std::string& field, std::string_view text) {
  return "“" + field + "”格式有误：“" + std::string(text) +
         "”不是日期，请按2008年3月5日、2008-03-05、2008/3/5、2008.3.5或20080305的格式输入。";
}

// Skips leading blanks and tabs, then takes a sign, digits and a fraction. "12.5m" gives 12.5,
// ".5" gives 0.5, "5." gives 5, while "m" and "-" give 0; an exponent is not read, so "1e3" gives
// 1.
double leadingNumber(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  std::string number;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) number += t[i++];
  bool digits = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') { number += t[i++]; digits = true; }
  if (i < t.size() && t[i] == '.') {
    if (!digits) number += '0';  // ".5" reads as 0.5
    ++i;
    std::string fraction;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') fraction += t[i++];
    if (!fraction.empty()) {
      number += '.';
      number += fraction;
      digits = true;
    }
  }
  if (!digits) return 0;
  return parseNumber(number).value_or(0.0);
}

// Eight digits alone are read as 4+2+2; otherwise a year of 1 to 4 digits is followed by the 年月日
// form or by one separator used twice, and nothing may follow the day. Example: "2008/3/5" gives
// 2008, 3, 5 and then "2008年03月05日"; "2008-3/5" and "20080305x" are refused.
std::optional<std::string> normaliseDate(std::string_view text) {
  std::string_view t = trimmed(text);
  int y = 0, m = 0, d = 0;
  bool ok = false;
  if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string_view::npos) {
    std::string_view s = t;
    ok = readDigits(s, 4, 4, y) && readDigits(s, 2, 2, m) && readDigits(s, 2, 2, d);
  } else if (readDigits(t, 1, 4, y)) {
    if (consume(t, "年")) {
      ok = readDigits(t, 1, 2, m) && consume(t, "月") && readDigits(t, 1, 2, d) &&
           consume(t, "日") && t.empty();
    } else {
      // Each separator is tried on a fresh copy of the rest, so a failed try does not consume text
      // needed by the next one.
      for (std::string_view sep : {"-", "/", "."}) {
        std::string_view s = t;
        if (consume(s, sep) && readDigits(s, 1, 2, m) && consume(s, sep) &&
            readDigits(s, 1, 2, d) && s.empty()) {
          ok = true;
          break;
        }
      }
    }
  }
  // Range check after parsing: "2007-02-29" parses but is refused here.
  if (!ok || !validDate(y, m, d)) return std::nullopt;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d年%02d月%02d日", y, m, d);
  return std::string(buf);
}

}  // namespace corvane
