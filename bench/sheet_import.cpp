// Peak memory and time of importing a spreadsheet of 1,048,575 rows (and a heading) into
// the construction data: `corvane --import-table` run as its own process, measured from
// outside (the peak resident set the system reports for the child), on a sheet as our own
// CSV export writes it and on an .xlsx with shared strings as spreadsheet programs write
// it. CORVANE_BIN names another build of the program to measure the same way (for a
// before-and-after figure).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace corvane {
namespace {

constexpr int kRows = 1048575;

// The cells of one construction row, as a user's sheet holds them.
std::vector<std::string> rowCells(int i) {
  char pile[16];
  std::snprintf(pile, sizeof pile, "P%07d", i);
  return {pile,     i % 2 ? "1.20" : "1.00", "25.50", "3.20", "3.00", "-22.30", "2025-11-0" + std::to_string(1 + i % 9),
          "C30",    "5",    i % 3 ? "中风化泥质粉砂岩" : "微风化花岗岩"};
}

std::string makeCsv() {
  const std::string path = bench::scratchPath("bench-sheet", ".csv");
  std::ofstream out(path, std::ios::binary);
  out << "\xEF\xBB\xBF桩号,桩径,施工桩长,设计桩顶标高,检测桩顶标高,施工桩底标高,浇灌日期,设计强度,设计沉渣厚度,设计持力层岩性\r\n";
  for (int i = 1; i <= kRows; ++i) {
    const auto cells = rowCells(i);
    for (std::size_t c = 0; c < cells.size(); ++c) out << (c ? "," : "") << cells[c];
    out << "\r\n";
  }
  return path;
}

std::string columnName(int c) { return std::string(1, static_cast<char>('A' + c)); }

// Texts as shared strings, numbers as numbers, as a spreadsheet program saves them.
std::string makeXlsx() {
  const std::string path = bench::scratchPath("bench-sheet", ".xlsx");
  const std::string sheetPart = bench::scratchPath("bench-sheet-part", ".xml");
  const std::string stringsPart = bench::scratchPath("bench-sheet-sst", ".xml");
  const std::vector<std::string> fixedTexts = {"中风化泥质粉砂岩", "微风化花岗岩", "C30"};
  // The shared strings: the three that repeat first, then one for each pile and date.
  std::vector<std::string> strings = fixedTexts;
  {
    std::ofstream sheet(sheetPart, std::ios::binary);
    sheet << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int i = 1; i <= kRows; ++i) {
      const auto cells = rowCells(i);
      sheet << "<row r=\"" << i + 1 << "\">";
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string ref = columnName(static_cast<int>(c)) + std::to_string(i + 1);
        const std::string& v = cells[c];
        const bool number = (c >= 1 && c <= 5) || c == 8;
        if (number) {
          sheet << "<c r=\"" << ref << "\"><v>" << v << "</v></c>";
        } else {
          std::size_t index;
          if (c == 0 || c == 6) {
            index = strings.size();
            strings.push_back(v);
          } else {
            index = v == fixedTexts[0] ? 0 : v == fixedTexts[1] ? 1 : 2;
          }
          sheet << "<c r=\"" << ref << "\" t=\"s\"><v>" << index << "</v></c>";
        }
      }
      sheet << "</row>";
    }
    sheet << "</sheetData></worksheet>";
  }
  {
    std::ofstream sst(stringsPart, std::ios::binary);
    sst << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const std::string& t : fixedTexts) sst << "<si><t>" << t << "</t></si>";
    for (std::size_t i = 3; i < strings.size(); ++i) sst << "<si><t>" << strings[i] << "</t></si>";
    sst << "</sst>";
  }
  std::filesystem::remove(path);
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  const auto text = [&](const char* name, const std::string& xml) {
    char* copy = static_cast<char*>(std::malloc(xml.size()));
    std::copy(xml.begin(), xml.end(), copy);
    zip_file_add(zip, name, zip_source_buffer(zip, copy, xml.size(), 1), ZIP_FL_OVERWRITE);
  };
  text("xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"施工资料\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  text("xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  zip_file_add(zip, "xl/worksheets/sheet1.xml", zip_source_file(zip, sheetPart.c_str(), 0, -1), 0);
  zip_file_add(zip, "xl/sharedStrings.xml", zip_source_file(zip, stringsPart.c_str(), 0, -1), 0);
  zip_close(zip);
  std::filesystem::remove(sheetPart);
  std::filesystem::remove(stringsPart);
  return path;
}

std::string program() {
  if (const char* bin = std::getenv("CORVANE_BIN")) return bin;
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / "corvane").string();
}

// Runs the import as its own process: its peak resident set in MB, or -1 when it failed.
double importPeakMb(const std::string& sheet) {
  const std::string project = bench::scratchPath("bench-sheet-project", ".gcs");
  std::filesystem::remove(project);
  const std::string bin = program();
  if (std::system((bin + " --new " + project + " > /dev/null").c_str()) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execl(bin.c_str(), bin.c_str(), "--import-table", project.c_str(), "construction",
            sheet.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  std::filesystem::remove(project);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ImportMillionRowSheet(benchmark::State& state) {
  static const std::string csv = makeCsv();
  static const std::string xlsx = makeXlsx();
  const std::string& sheet = state.range(0) == 0 ? csv : xlsx;
  double peak = 0;
  for (auto _ : state) {
    const double mb = importPeakMb(sheet);
    if (mb < 0) {
      state.SkipWithError("the import failed");
      return;
    }
    peak = std::max(peak, mb);
  }
  state.counters["peak_MB"] = peak;
  state.counters["rows"] = kRows;
  state.SetLabel(state.range(0) == 0 ? "csv" : "xlsx, shared strings");
}
BENCHMARK(BM_ImportMillionRowSheet)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
