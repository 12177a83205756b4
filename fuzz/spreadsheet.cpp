// Workbooks (.xlsx, .csv) chosen for an import: a damaged or hostile file is
// refused or read, never more.
#include <algorithm>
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
    // The content decides the format; the name only marks a text file.
    fuzz::ScratchFile file(data, size, ".csv");
    SpreadsheetReader reader;
    if (reader.open(file.path())) {
      fuzz::require(reader.lastRow() >= 0, "the last row is never negative");
      const int rows = std::min(reader.lastRow(), 64);
      for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 16; ++c) {
          const std::string byNumber = reader.cell(r, c);
          const std::string address = SpreadsheetReader::columnName(c) + std::to_string(r);
          fuzz::require(reader.cell(address) == byNumber, "a cell reads the same by address");
        }
    }
    reader.close();
    fuzz::require(!reader.isOpen(), "a closed reader is closed");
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
