#include "exchange/spreadsheet_reader.h"

#include <freexl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <vector>

#include "common/child_call.h"
#include "common/gbk.h"
#include "common/name_text.h"
#include "common/zip_archive.h"

namespace corvane {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string extensionOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lower(path.substr(dot + 1));
}

bool readWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

std::string timeText(double serial) {
  double fraction = serial - std::floor(serial);
  long seconds = std::lround(fraction * 86400.0) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return buf;
}

// ---------------------------------------------------------------------------------------
// The zipped XML workbook

// Element names without a namespace prefix ("x:sheetData" is "sheetData").
std::string_view localName(const pugi::xml_node& n) {
  std::string_view name = n.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& n, std::string_view name) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && localName(c) == name) return c;
  return {};
}

template <typename F>
void forChildren(const pugi::xml_node& n, std::string_view name, F f) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && localName(c) == name) f(c);
}

// An attribute by its name without a prefix ("r:id" is "id").
pugi::xml_attribute attribute(const pugi::xml_node& n, std::string_view name) {
  for (pugi::xml_attribute a : n.attributes()) {
    std::string_view an = a.name();
    const auto colon = an.find(':');
    if ((colon == std::string_view::npos ? an : an.substr(colon + 1)) == name) return a;
  }
  return {};
}

bool parseXml(const ZipArchive& zip, const std::string& name, pugi::xml_document& doc) {
  std::string bytes;
  if (!zip.read(name, bytes)) return false;
  return static_cast<bool>(doc.load_buffer(bytes.data(), bytes.size()));
}

// Text of a string item: its <t>, or its runs' <t> joined; phonetic hints are left out.
std::string stringItem(const pugi::xml_node& si) {
  std::string out;
  for (pugi::xml_node c : si.children()) {
    if (c.type() != pugi::node_element) continue;
    if (localName(c) == "t") out += c.text().get();
    else if (localName(c) == "r")
      if (pugi::xml_node t = child(c, "t")) out += t.text().get();
  }
  return out;
}

enum class FormatKind { Number, Date, Time };

// Which number formats show dates: the built-in ones and, for custom formats, a day,
// month or year code outside quoted text, escapes and bracketed sections.
FormatKind builtinFormatKind(int id) {
  static const std::set<int> dates = {14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 36,
                                      50, 51, 52, 53, 54, 57, 58};
  static const std::set<int> times = {18, 19, 20, 21, 32, 33, 34, 35, 45, 46, 47, 55, 56};
  if (dates.count(id)) return FormatKind::Date;
  if (times.count(id)) return FormatKind::Time;
  return FormatKind::Number;
}

FormatKind customFormatKind(std::string_view code) {
  bool date = false, time = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const auto end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const auto end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      const std::string inner = lower(std::string(code.substr(i + 1, end - i - 1)));
      // Elapsed hours, minutes, seconds.
      if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's')) time = true;
      i = end;
    } else if (c == ';') {
      break;  // the first section decides
    } else {
      const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (l == 'y' || l == 'd' || l == 'e') date = true;
      else if (l == 'h' || l == 's') time = true;
      else if (l == 'm') date = date || !time;
    }
  }
  if (date) return FormatKind::Date;
  if (time) return FormatKind::Time;
  return FormatKind::Number;
}

std::string numberCellText(double value, FormatKind kind, bool date1904) {
  switch (kind) {
    case FormatKind::Date: return spreadsheetDateText(value, date1904);
    case FormatKind::Time: return timeText(value);
    case FormatKind::Number: break;
  }
  return spreadsheetNumberText(value);
}

std::optional<double> parseDouble(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return std::nullopt;
  const std::string copy(s);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------

std::string spreadsheetNumberText(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  const double shown = std::strtod(buf, nullptr);
  const double magnitude = std::fabs(shown);
  const auto format = magnitude >= 1e-6 && magnitude < 1e15 ? std::chars_format::fixed
                                                             : std::chars_format::general;
  const auto r = std::to_chars(buf, buf + sizeof buf, shown, format);
  return std::string(buf, r.ptr);
}

std::string spreadsheetDateText(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return spreadsheetNumberText(serial);
  long long day = static_cast<long long>(std::floor(serial + 1e-9));
  long long epoch;
  if (date1904) {
    epoch = daysFromCivil(1904, 1, 1);
  } else {
    // Day 60 is the 29 February 1900 that never was; days before it count from 31 December
    // 1899, days after it from 30 December 1899.
    if (day == 60) return "1900-02-29";
    epoch = daysFromCivil(1899, 12, day < 60 ? 31 : 30);
  }
  long long y;
  unsigned m, d;
  civilFromDays(epoch + day, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
  return buf;
}

std::string SpreadsheetReader::columnName(int column) {
  std::string name;
  while (column > 0) {
    const int r = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + r));
    column = (column - 1) / 26;
  }
  return name;
}

std::pair<int, int> SpreadsheetReader::parseAddress(std::string_view a) {
  std::size_t i = 0;
  long column = 0;
  while (i < a.size() && std::isalpha(static_cast<unsigned char>(a[i]))) {
    column = column * 26 + (std::toupper(static_cast<unsigned char>(a[i])) - 'A' + 1);
    if (column > 16384) return {0, 0};
    ++i;
  }
  if (i == 0 || i == a.size()) return {0, 0};
  long row = 0;
  for (; i < a.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(a[i]))) return {0, 0};
    row = row * 10 + (a[i] - '0');
    if (row > 1048576) return {0, 0};
  }
  if (row == 0) return {0, 0};
  return {static_cast<int>(row), static_cast<int>(column)};
}

void SpreadsheetReader::put(int row, int column, std::string text) {
  if (row < 1 || column < 1 || text.empty()) return;
  lastRow_ = std::max(lastRow_, row);
  cells_[{row, column}] = std::move(text);
}

std::string SpreadsheetReader::cell(int row, int column) const {
  auto it = cells_.find({row, column});
  return it == cells_.end() ? std::string() : it->second;
}

std::string SpreadsheetReader::cell(std::string_view address) const {
  const auto [row, column] = parseAddress(address);
  return row ? cell(row, column) : std::string();
}

void SpreadsheetReader::close() {
  cells_.clear();
  lastRow_ = 0;
  open_ = false;
}

bool SpreadsheetReader::open(const std::string& path) {
  close();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::string head;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buf[8] = {};
    in.read(buf, sizeof buf);
    head.assign(buf, static_cast<std::size_t>(in.gcount()));
  }
  bool ok = false;
  const std::string ext = extensionOf(path);
  if (head.rfind("\xD0\xCF\x11\xE0", 0) == 0) {
    ok = readXls(path);
  } else if (head.rfind("PK\x03\x04", 0) == 0) {
    ok = readXlsx(path);
  } else if (ext == "xls" || ext == "xlsx" || ext == "xlsm") {
    // A workbook's name on something that is not one.
    ok = false;
  } else {
    std::string bytes;
    ok = readWholeFile(path, bytes) && readCsv(bytes);
  }
  if (!ok) {
    close();
    return false;
  }
  open_ = true;
  return true;
}

namespace {

void appendNumber(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool takeNumber(std::string_view& in, std::uint32_t& v) {
  if (in.size() < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  return true;
}

// The .xls reading proper, run in a child process: the worksheet's non-empty cells as
// (row, column, length, text) records.
bool readXlsCells(const std::string& path, std::string& out) {
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
    if (handle) freexl_close(handle);
    return false;
  }
  struct Closer {
    const void* h;
    ~Closer() { freexl_close(h); }
  } closer{handle};
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK ||
      info == FREEXL_BIFF_OBFUSCATED)
    return false;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) return false;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return false;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return false;
      std::string text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = spreadsheetNumberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:
          text = v.value.text_value ? v.value.text_value : "";
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
          text = v.value.text_value ? std::string(v.value.text_value).substr(0, 10) : "";
          break;
        default: break;
      }
      if (text.empty()) continue;
      appendNumber(out, r + 1);
      appendNumber(out, c + 1u);
      appendNumber(out, static_cast<std::uint32_t>(text.size()));
      out += text;
    }
  }
  return true;
}

}  // namespace

bool SpreadsheetReader::readXls(const std::string& path) {
  // The .xls library reads past its buffers on some damaged workbooks; in a child process
  // such a file costs a refusal, not the open project.
  const std::optional<std::string> cells =
      runInChild([&](std::string& out) { return readXlsCells(path, out); }, 60);
  if (!cells) return false;
  std::string_view in = *cells;
  while (!in.empty()) {
    std::uint32_t row = 0, column = 0, length = 0;
    if (!takeNumber(in, row) || !takeNumber(in, column) || !takeNumber(in, length) ||
        row == 0 || row > 1048576 || column == 0 || column > 16384 || length > in.size())
      return false;
    std::string text(in.substr(0, length));
    in.remove_prefix(length);
    // The library hands out UTF-8; anything else is bytes from a damaged file.
    if (!isValidUtf8(text)) return false;
    put(static_cast<int>(row), static_cast<int>(column), std::move(text));
  }
  return true;
}

bool SpreadsheetReader::readXlsx(const std::string& path) {
  ZipArchive zip(path);
  if (!zip.isOpen()) return false;

  pugi::xml_document workbook;
  if (!parseXml(zip, "xl/workbook.xml", workbook)) return false;
  const pugi::xml_node wb = workbook.document_element();
  bool date1904 = false;
  if (pugi::xml_node pr = child(wb, "workbookPr")) {
    const std::string v = lower(attribute(pr, "date1904").value());
    date1904 = v == "1" || v == "true";
  }
  // The first sheet of the workbook, through its relationship.
  std::string sheetPath = "xl/worksheets/sheet1.xml";
  const pugi::xml_node firstSheet = child(child(wb, "sheets"), "sheet");
  if (!firstSheet) return false;
  const std::string relId = attribute(firstSheet, "id").value();
  pugi::xml_document rels;
  if (!relId.empty() && parseXml(zip, "xl/_rels/workbook.xml.rels", rels)) {
    forChildren(rels.document_element(), "Relationship", [&](const pugi::xml_node& r) {
      if (relId != r.attribute("Id").value()) return;
      std::string target = r.attribute("Target").value();
      if (target.empty()) return;
      sheetPath = target[0] == '/' ? target.substr(1) : "xl/" + target;
    });
  }

  std::vector<std::string> shared;
  pugi::xml_document sst;
  if (zip.has("xl/sharedStrings.xml")) {
    if (!parseXml(zip, "xl/sharedStrings.xml", sst)) return false;
    forChildren(sst.document_element(), "si",
                [&](const pugi::xml_node& si) { shared.push_back(stringItem(si)); });
  }

  // Number format of each cell style.
  std::vector<FormatKind> styleKinds;
  pugi::xml_document styles;
  if (zip.has("xl/styles.xml")) {
    // Without its styles a date would read as a bare number: a damaged part refuses the file.
    if (!parseXml(zip, "xl/styles.xml", styles)) return false;
    const pugi::xml_node ss = styles.document_element();
    std::map<int, FormatKind> custom;
    forChildren(child(ss, "numFmts"), "numFmt", [&](const pugi::xml_node& f) {
      custom[f.attribute("numFmtId").as_int()] = customFormatKind(f.attribute("formatCode").value());
    });
    forChildren(child(ss, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
      const int id = xf.attribute("numFmtId").as_int();
      auto it = custom.find(id);
      styleKinds.push_back(it != custom.end() ? it->second : builtinFormatKind(id));
    });
  }

  pugi::xml_document sheet;
  if (!parseXml(zip, sheetPath, sheet)) return false;
  const pugi::xml_node data = child(sheet.document_element(), "sheetData");
  int rowNumber = 0;
  for (pugi::xml_node row : data.children()) {
    if (row.type() != pugi::node_element || localName(row) != "row") continue;
    const int r = row.attribute("r").as_int();
    rowNumber = r > 0 ? r : rowNumber + 1;
    int columnNumber = 0;
    for (pugi::xml_node c : row.children()) {
      if (c.type() != pugi::node_element || localName(c) != "c") continue;
      const auto address = parseAddress(c.attribute("r").value());
      columnNumber = address.first ? address.second : columnNumber + 1;
      const std::string type = c.attribute("t").value();
      const std::string v = child(c, "v").text().get();
      std::string text;
      if (type == "s") {
        const auto index = parseDouble(v);
        if (index && *index >= 0 && *index < static_cast<double>(shared.size()))
          text = shared[static_cast<std::size_t>(*index)];
      } else if (type == "inlineStr") {
        text = stringItem(child(c, "is"));
      } else if (type == "str" || type == "e") {
        text = v;
      } else if (type == "b") {
        text = v.empty() ? "" : (v == "0" ? "FALSE" : "TRUE");
      } else if (type == "d") {
        text = v.substr(0, 10);
      } else if (!v.empty()) {
        const std::size_t style = c.attribute("s").as_uint();
        const FormatKind kind = style < styleKinds.size() ? styleKinds[style] : FormatKind::Number;
        const auto number = parseDouble(v);
        text = number ? numberCellText(*number, kind, date1904) : v;
      }
      put(rowNumber, columnNumber, std::move(text));
    }
  }
  return true;
}

bool SpreadsheetReader::readCsv(const std::string& raw) {
  std::string text;
  if (raw.rfind("\xEF\xBB\xBF", 0) == 0) text = raw.substr(3);
  else if (isValidUtf8(raw)) text = raw;
  else text = gbk::fromGbk(raw);
  // Text files hold no NUL bytes; this is some other kind of file.
  if (text.find('\0') != std::string::npos) return false;

  int row = 1, column = 1;
  std::string field;
  bool quoted = false, lineHasContent = false;
  std::size_t i = 0;
  const auto endField = [&] {
    put(row, column, std::move(field));
    field.clear();
    ++column;
  };
  const auto endLine = [&] {
    endField();
    ++row;
    column = 1;
    lineHasContent = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          i += 2;
          continue;
        }
        quoted = false;
      } else {
        field += c;
      }
      ++i;
      continue;
    }
    if (c == '"' && field.empty()) {
      quoted = true;
      lineHasContent = true;
    } else if (c == ',') {
      endField();
      lineHasContent = true;
    } else if (c == '\r' || c == '\n') {
      endLine();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      field += c;
      lineHasContent = true;
    }
    ++i;
  }
  if (lineHasContent || !field.empty()) endField();
  return true;
}

}  // namespace corvane
