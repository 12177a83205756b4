// Workbooks (.xlsx, .csv) chosen for an import: a damaged or hostile file is
// refused or read, never more.
#include <cstring>
#include <string>

#include "exchange/spreadsheet_reader.h"
#include "fuzz_support.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An .xls goes to the workbook library in a child process, where a crash is a refusal by
  // design; the child would carry the fuzzer's crash handlers with it and report the
  // library's faults as ours. The reader's tests cover that path.
  if (size >= 4 && std::memcmp(data, "\xD0\xCF\x11\xE0", 4) == 0) return 0;
  {
    // The content decides the format; the name only marks a text file. Every row of the
    // input is read, however far its numbers reach.
    fuzz::ScratchFile file(data, size, ".csv");
    int rows = 0;
    const SheetResult result = SpreadsheetReader::read(file.path(), [&](const SheetRow& row) {
      ++rows;
      fuzz::require(row.number >= 1 && row.number <= sheet_limits::kMaxRows,
                    "a row number is within the format's limits");
      fuzz::require(!row.cells.empty(), "a row handed on holds a cell");
      int previous = 0;
      for (const SheetCell& c : row.cells) {
        fuzz::require(c.column > previous && c.column <= sheet_limits::kMaxColumns,
                      "columns ascend within the limits, each once");
        fuzz::require(!c.text.empty(), "a cell handed on has a text");
        fuzz::require(row.cell(c.column) == c.text, "a cell reads the same by its column");
        fuzz::require(SpreadsheetReader::parseAddress(SpreadsheetReader::columnName(c.column) +
                                                      std::to_string(row.number)) ==
                          std::make_pair(row.number, c.column),
                      "a cell's address reads back");
        previous = c.column;
      }
      return true;
    });
    fuzz::require(rows <= sheet_limits::kMaxRows, "no more rows than the format holds");
    fuzz::require(result.status != SheetStatus::Stopped, "only the handler stops a reading");
    if (!result.ok()) fuzz::require(!sheetRefusalReason(result).empty(), "a refusal says why");
  }

  // Cell addresses typed into the import settings.
  if (size <= 64) {
    const std::string text(fuzz::asText(data, size));
    const auto [row, column] = SpreadsheetReader::parseAddress(text);
    if (row > 0 && column > 0)
      fuzz::require(SpreadsheetReader::parseAddress(SpreadsheetReader::columnName(column) +
                                                    std::to_string(row)) ==
                        std::make_pair(row, column),
                    "an address written back reads the same");
  }
  return 0;
}
