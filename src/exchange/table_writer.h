#pragma once
// Writes a table of texts (a heading row, then the data rows) as a file that spreadsheet
// programs open: ".csv" as UTF-8 with a byte-order mark (without it they read it in the
// system's code page) and quotes where a cell needs them, ".xlsx" as a workbook of one
// sheet. The file is written beside the target and moved into place when complete, so a
// failure never leaves half a file under the target's name.
#include <string>
#include <vector>

namespace corvane {

struct TextTable {
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> rows;
};

enum class TableFormat { Csv, Xlsx, Unknown };

// By the file name's extension, case-insensitive.
TableFormat tableFormatOf(const std::string& path);

// False with a reason (in Chinese) when the file could not be written.
bool writeTable(const std::string& path, const TextTable& table, std::string& error);

// One cell in CSV form: quoted when it holds a comma, quote, line break or leading or
// trailing blank. A text that a spreadsheet program would run as a formula (it begins with
// "=", "+", "-" or "@" and is no number) gets the "'" that makes it plain text there.
std::string csvCell(const std::string& text);
// The text of a CSV cell as read: without the "'" that csvCell put before a formula-like
// text, so that what was written reads back unchanged.
std::string csvCellText(const std::string& cell);

}  // namespace corvane
