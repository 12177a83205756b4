// Speed of printing to PDF: the example project, and 2,000 holes of 30 layers (goal:
// under 30 s on the development machine). Each run reads the holes, draws every sheet with
// the paper profile and writes one A4 PDF, as corvane --export-pdf does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "chart/print_job.h"
#include "patterns/pattern_library.h"
#include "app/core/demo_project.h"
#include "records/hole_order.h"
#include "store/project_database.h"
#include "ui/qt_image_codec.h"
#include "ui/sheet_printing.h"

namespace corvane {
namespace {

using bench::QuietPrompt;

// Prints every hole of the open project, in hole order, to a PDF file; the state's
// counters get the sheets and the file size.
void printAllToPdf(benchmark::State& state, ProjectDatabase& project) {
  std::error_code ec;
  PatternLibrary patterns(PatternPaths::standard(std::filesystem::current_path(ec).string()));
  patterns.loadPatternLibrary();
  QtImageCodec codec;
  const std::string pdf = bench::scratchPath("bench-print", ".pdf");
  int sheets = 0;
  for (auto _ : state) {
    HoleOrder order;
    corvane::bench::must(order.refresh(project), "refresh");
    SheetJob job;
    job.project = &project;
    if (preparePrint(project, order.numbers(), job.holes) != PrintPreparation::Ready) {
      state.SkipWithError("nothing to print");
      break;
    }
    job.numbering = readPageNumbering(project);
    job.patterns = &patterns;
    job.codec = &codec;
    std::string error;
    if (!writeSheetsPdf(QString::fromStdString(pdf), job, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    sheets = sheetCount(job.holes, 1);
  }
  state.counters["sheets"] = sheets;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(pdf, ec)) / 1e6;
  std::filesystem::remove(pdf, ec);
}

void BM_ExampleProjectToPdf(benchmark::State& state) {
  QuietPrompt prompt;
  ProjectDatabase project(prompt);
  const std::string path = bench::scratchPath("bench-demo", ".gcs");
  std::filesystem::remove(path);
  std::string error;
  if (!makeDemoProject(path, project.prompt(), error) || project.openFile(path, Access::ReadOnly) != OpenError::None) {
    state.SkipWithError("example project");
    return;
  }
  printAllToPdf(state, project);
  project.closeProject();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExampleProjectToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// 2,000 holes of 30 layers 1 m thick (30 m, 2 sheets each at 1:100), a core sample in
// every fifth layer, hatches from the delivered pattern store.
void BM_2000HolesOf30LayersToPdf(benchmark::State& state) {
  QuietPrompt prompt;
  ProjectDatabase project(prompt);
  const std::string path = bench::scratchPath("bench-2000", ".gcs");
  std::filesystem::remove(path);
  if (!project.createFile(path) || !project.beginSession()) {
    state.SkipWithError("project");
    return;
  }
  std::error_code ec;
  PatternLibrary library(PatternPaths::standard(std::filesystem::current_path(ec).string()));
  library.loadPatternLibrary();
  std::vector<std::string> names = library.patternNames();
  if (names.empty()) names = {""};
  auto& db = project.db();
  {
    EditScope edit(project);
    for (int h = 1; h <= 2000; ++h) {
      const std::string hole = "ZK" + std::to_string(h);
      corvane::bench::must(db.execute("INSERT INTO 桩号孔号表 (孔号, 工程名称, 检测单位, 比例, 桩顶标高, 终孔深度, YS, SX) "
                 "VALUES (?, '某大厦桩基工程', '某检测中心', 100, 10, 30, 2, ?)",
                 {hole, static_cast<long long>(h)}), "execute");
      for (int l = 1; l <= 30; ++l) {
        corvane::bench::must(db.execute("INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) "
                   "VALUES (?, ?, ?, '95', ?, '中风化', ?)",
                   {std::to_string(l), static_cast<double>(l),
                    std::string("中风化泥质粉砂岩：紫红色，粉砂质结构，中厚层状构造，节理裂隙稍发育"),
                    names[static_cast<std::size_t>(h + l) % names.size()], hole}), "execute");
        if (l % 5 == 0)
          corvane::bench::must(db.execute("INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度) "
                     "VALUES (?, '岩样', ?, ?, ?, 12.5)",
                     {hole, l - 0.6, l - 0.4, std::to_string(h) + "-" + std::to_string(l / 5)}), "execute");
      }
    }
    if (!edit.commit()) {
      state.SkipWithError("fixture");
      return;
    }
  }
  printAllToPdf(state, project);
  project.closeProject();
  std::filesystem::remove(path);
}
BENCHMARK(BM_2000HolesOf30LayersToPdf)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  // Drawing text needs the font database of a GUI application; no display is needed.
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  int qtArgc = 3;
  char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
