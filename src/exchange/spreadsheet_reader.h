#pragma once
// Reads the cells of the first sheet of a spreadsheet file as texts: open a workbook, read
// a cell by its address ("A1"), close. Three formats, chosen by the file's content:
//   .xls   the binary workbook (freexl)
//   .xlsx  the zipped XML workbook (libzip and pugixml)
//   .csv   comma-separated text, UTF-8 (with or without a BOM) or else GBK
// A number cell reads as its shortest decimal text ("800", "12.5"), a date cell as
// "YYYY-MM-DD", a boolean as "TRUE" / "FALSE", a formula as its cached value, an empty or
// missing cell as an empty text.
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

class SpreadsheetReader {
 public:
  // Reads the first sheet; false when the file is missing, not a spreadsheet, encrypted
  // or damaged. Any workbook read before is closed first.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return open_; }

  // The text of a cell by address ("A1", "J12"); empty for an empty cell or a bad address.
  std::string cell(std::string_view address) const;
  // The same by 1-based row and column numbers.
  std::string cell(int row, int column) const;
  // The last row holding any cell (1-based); 0 for an empty sheet.
  int lastRow() const { return lastRow_; }

  // "A" for 1, "J" for 10, "AA" for 27.
  static std::string columnName(int column);
  // Row and column (1-based) of an address; {0, 0} when it is not one.
  static std::pair<int, int> parseAddress(std::string_view address);

 private:
  bool readXls(const std::string& path);
  bool readXlsx(const std::string& path);
  bool readCsv(const std::string& bytes);
  void put(int row, int column, std::string text);

  std::map<std::pair<int, int>, std::string> cells_;
  int lastRow_ = 0;
  bool open_ = false;
};

// How a spreadsheet program shows a number with its full precision: rounded to 15
// significant digits, then the shortest text of that ("0.30000000000000004" reads "0.3").
std::string spreadsheetNumberText(double value);
// The calendar date of a spreadsheet day number ("2026-01-06"); the 1904 system counts
// from 1 January 1904.
std::string spreadsheetDateText(double serial, bool date1904 = false);

}  // namespace corvane
