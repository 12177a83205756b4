/*
 * Writes a table of texts, headings first and then rows, as a .csv or .xlsx file chosen by the
 * path's extension. writeTable picks the format and hands a writer to writeWholeFile, which
 * supplies the temporary path it writes to. The CSV writer puts out a UTF-8 BOM, CRLF lines and
 * cells passed through csvCell. The XLSX writer stores each non-empty cell as a string through
 * libxlsxwriter. Texts that start like formulas get a leading "'" in CSV, which csvCellText
 * removes again.
 */
#include "exchange/table_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/numbers.h"
#include "common/whole_file.h"
#include "exchange/spreadsheet_reader.h"

namespace corvane {

namespace {

using sheet_limits::kMaxCellCharacters;

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so the two bytes of "é" count
// as 1.
std::size_t characterCount(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool writeCsv(const std::string& path, const TextTable& table) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // The byte order mark lets a reader tell this UTF-8 text from GBK.
  out << "\xEF\xBB\xBF";
  const auto line = [&](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << csvCell(cells[i]);
    out << "\r\n";
  };
  line(table.headings);
  for (const auto& row : table.rows) line(row);
  // The fail bit checked after closing also catches a flush that failed at close.
  out.close();
  return !out.fail();
}

bool writeXlsx(const std::string& path, const TextTable& table, std::string& error) {
  // Every row cell is checked before the workbook is created.
  for (const auto& row : table.rows)
    for (const std::string& cell : row)
      if (characterCount(cell) > kMaxCellCharacters) {
        error = "单元格文字超过32767个字符，无法写入表格文件";
        return false;
      }
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  bool ok = sheet != nullptr;
  const auto line = [&](lxw_row_t r, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size() && ok; ++c) {
      // Empty cells are left out; a missing cell reads back as an empty text.
      if (cells[c].empty()) continue;
      // Every value is written as the text it is stored as, so it reads back unchanged;
      // the writer escapes control characters as "_xHHHH_", and such a sequence standing in
      // the text itself is escaped here.
      ok = worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c),
                                  escapeSheetEscapes(cells[c]).c_str(), nullptr) == LXW_NO_ERROR;
    }
  };
  // Headings take row 0 and data rows start at row 1. After a failed write, ok ends all further
  // rows.
  if (ok) line(0, table.headings);
  for (std::size_t r = 0; r < table.rows.size() && ok; ++r)
    line(static_cast<lxw_row_t>(r + 1), table.rows[r]);
  // The workbook is closed even after a failure so it is freed; its result counts because the file
  // is assembled at close.
  const bool closed = workbook_close(book) == LXW_NO_ERROR;
  return ok && closed;
}

}  // namespace

// Only a dot after the last slash counts, compared case-insensitively: "a.b/c" is Unknown and
// "T.XLSX" is Xlsx.
TableFormat tableFormatOf(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return TableFormat::Unknown;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "csv") return TableFormat::Csv;
  if (ext == "xlsx") return TableFormat::Xlsx;
  return TableFormat::Unknown;
}

namespace {

// A text that starts like a formula. Behind a "'" that guard itself reads as a formula
// guard, so that a text which really starts with "'" keeps it through a round trip.
bool looksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  // For "'=A1" the recursion sees "=A1", so csvCell writes "''=A1" and csvCellText turns that back
  // into "'=A1".
  if (c == '\'') return looksLikeFormula(text.substr(1));
  if (c != '=' && c != '+' && c != '-' && c != '@') return false;
  // A text that parseNumber reads as a number, such as "-12.5", gets no guard.
  return !parseNumber(text).has_value();
}

}  // namespace

std::string csvCellText(const std::string& cell) {
  if (cell.size() > 1 && cell.front() == '\'' && looksLikeFormula(std::string_view(cell).substr(1)))
    return cell.substr(1);
  return cell;
}

std::string csvCell(const std::string& plain) {
  const std::string text = looksLikeFormula(plain) ? "'" + plain : plain;
  // Inside quotes each '"' is doubled: a"b becomes "a""b".
  const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool writeTable(const std::string& path, const TextTable& table, std::string& error) {
  const TableFormat format = tableFormatOf(path);
  if (format == TableFormat::Unknown) {
    error = "表格文件的扩展名应为 .csv 或 .xlsx： [" + path + "]";
    return false;
  }
  // Cleared so that a non-empty error afterwards can only come from writeXlsx.
  error.clear();
  const auto write = [&](const std::string& temporary) {
    return format == TableFormat::Csv ? writeCsv(temporary, table)
                                      : writeXlsx(temporary, table, error);
  };
  if (writeWholeFile(path, write) != WholeFileStatus::Written) {
    if (error.empty()) error = "无法写入表格文件！ [" + path + "]";
    return false;
  }
  return true;
}

}  // namespace corvane
