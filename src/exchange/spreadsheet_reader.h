#pragma once
// Reads the first sheet of a spreadsheet file as texts, row by row. Three formats, chosen
// by the file's content:
//   .xls   the binary workbook (freexl)
//   .xlsx  the zipped XML workbook (libzip; the sheet and its strings streamed through
//          expat, the small parts through pugixml)
//   .csv   comma-separated text, UTF-8 (with or without a BOM) or else GBK
// A number cell reads as its shortest decimal text ("800", "12.5"), a date cell as
// "YYYY-MM-DD", a boolean as "TRUE" / "FALSE", a formula as its cached value, an empty or
// missing cell as an empty text.
//
// Rows are handed on as they are stored and parsed: no sheet is held whole, and no row is
// reached by counting up to a number the file declares. Memory is that of one row (and,
// for .xlsx, of the workbook's shared strings), whatever the size of the file. The
// format's own limits hold: a file beyond 1,048,576 rows or 16,384 columns, or with a cell
// of more than 32,767 characters, is refused with its reason. A refusal can come after
// some rows were handed on: the caller gives those up (an import is one edit).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

namespace sheet_limits {
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr std::size_t kMaxCellCharacters = 32767;
}  // namespace sheet_limits

enum class SheetStatus {
  Read,              // every row was handed on
  Stopped,           // the row handler or the progress asked to stop
  Missing,           // nothing at the path
  NotAFile,          // a folder, a pipe, a device
  Unreadable,        // no permission, or the file could not be read
  NotASpreadsheet,   // none of the three formats (or a workbook's name on something else)
  Damaged,           // a workbook whose package or parts do not read
  Encrypted,         // a workbook with a password
  TooManyRows,       // more than 1,048,576 rows
  CellTooLong,       // a cell of more than 32,767 characters
  RowOutOfRange,     // a row number beyond 1,048,576, or 0
  ColumnOutOfRange,  // a column beyond XFD (16,384)
  TooLarge,          // a part of the package larger than any real workbook holds
};

struct SheetResult {
  SheetStatus status = SheetStatus::Read;
  // The row or column number out of range, or the row of a cell that is too long.
  std::uint64_t number = 0;
  bool ok() const { return status == SheetStatus::Read; }
};

// Why a sheet was refused, as the user is told it ("不是表格文件"); empty for Read and
// Stopped.
std::string sheetRefusalReason(const SheetResult& result);

struct SheetCell {
  int column = 0;  // 1-based
  std::string text;
};

struct SheetRow {
  int number = 0;                // 1-based, as stored
  std::vector<SheetCell> cells;  // columns ascending, each once, no empty texts
  // The text of a column (1-based); empty when the row has no cell there.
  const std::string& cell(int column) const;
};

// Gets each row that holds at least one cell, in the order stored; false stops the reading.
using SheetRowHandler = std::function<bool(const SheetRow& row)>;
// How far the reading has come, in bytes of the part being read; false stops the reading.
using SheetProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class SpreadsheetReader {
 public:
  static SheetResult read(const std::string& path, const SheetRowHandler& onRow,
                          const SheetProgress& progress = {});

  // "A" for 1, "J" for 10, "AA" for 27.
  static std::string columnName(int column);
  // Row and column (1-based) of an address; {0, 0} when it is not one within the limits.
  static std::pair<int, int> parseAddress(std::string_view address);
};

// How a spreadsheet program shows a number with its full precision: rounded to 15
// significant digits, then the shortest text of that ("0.30000000000000004" reads "0.3").
std::string spreadsheetNumberText(double value);
// The calendar date of a spreadsheet day number ("2026-01-06"); the 1904 system counts
// from 1 January 1904.
std::string spreadsheetDateText(double serial, bool date1904 = false);

// The texts of a workbook's XML carry characters XML cannot hold as "_xHHHH_" (a carriage
// return is "_x000D_", a literal "_x" sequence is escaped as "_x005F_x…"): the text with
// those decoded.
std::string decodeSheetEscapes(std::string_view text);
// The inverse for a writer: every "_xHHHH_" that stands literally in the text escaped, so
// that a reader decoding escapes gets the text back.
std::string escapeSheetEscapes(std::string_view text);

}  // namespace corvane
