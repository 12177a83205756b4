// Whole commands on large projects, as a user runs them: --list, --export-svg,
// --export-png and --export-pdf of 2,000 holes (30 layers and 10 samples each), the same
// file without the hole-number indexes (as files made by other programs come), 100 PNG
// pages, --export-pdf of 200 holes (400 sheets) and --export-svg of 10,000 holes. Each
// benchmark builds its own project.
//
//   bench_large_projects --make FILE HOLES [--no-indexes]
// writes such a project, so that the corvane program itself can be timed from outside
// (bench/large_projects.sh does that).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "bench_support.h"
#include "patterns/pattern_library.h"
#include "records/derived_values.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {
namespace {

using bench::QuietPrompt;

// Layer thicknesses vary from hole to hole and layer to layer (0.7 to 1.6 m), so that
// hatches come in many heights as they do in real logs; a hole is 2 or 3 pages at 1:100.
// The rock changes every third layer, through every pattern of the store over the holes.
float thickness(int hole, int layer) {
  return 0.7f + static_cast<float>((hole * 7 + layer * 13) % 10) * 0.1f;
}

bool makeProject(const std::string& path, int holes, bool indexes) {
  std::filesystem::remove(path);
  QuietPrompt prompt;
  ProjectDatabase project(prompt);
  if (!project.createFile(path) || !project.beginSession()) return false;
  std::error_code ec;
  PatternLibrary library(PatternPaths::standard(std::filesystem::current_path(ec).string()));
  library.loadPatternLibrary();
  std::vector<std::string> names = library.patternNames();
  if (names.empty()) names = {"砼"};
  const char* grades[] = {"桩身", "中风化", "强风化", "微风化", "全风化"};
  SqlDatabase& db = project.db();
  {
    EditScope edit(project);
    SqlRecordset hole = db.prepare(
        std::string("INSERT INTO ") + schema::kHoles +
        " (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, 开孔日期, "
        "终孔日期, 比例, 检测, 校对, 终孔深度, SX, YS, 检测桩长, 砼样数量, 标贯数量) "
        "VALUES (?, '某大厦桩基工程', '某检测中心', 20, 'C30', '1.2', 12.3, '2008年03月05日', "
        "'2008年03月06日', 100, '甲', '乙', ?, ?, ?, ?, 8, 2)");
    SqlRecordset layer = db.prepare(std::string("INSERT INTO ") + schema::kLayers +
                                    " (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) "
                                    "VALUES (?, ?, ?, '95', ?, ?, ?, datetime('now','localtime'))");
    SqlRecordset sample = db.prepare(
        std::string("INSERT INTO ") + schema::kSamples +
        " (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, ti) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, datetime('now','localtime'))");
    for (int h = 1; h <= holes; ++h) {
      const std::string no = "ZK" + std::to_string(h);
      std::vector<float> bottoms;
      float depth = 0;
      for (int l = 1; l <= 30; ++l) bottoms.push_back(depth += thickness(h, l));
      depth = static_cast<float>(std::lround(depth * 100)) / 100;
      corvane::bench::must(hole.executeWithValues({no, depth, h, pageCount(depth, 100), 20.0f}), "executeWithValues");
      for (int l = 1; l <= 30; ++l)
        corvane::bench::must(layer.executeWithValues(
            {std::to_string(l), bottoms[l - 1],
             std::string(l % 3 ? "中风化泥质粉砂岩：紫红色，粉砂质结构，中厚层状构造，节理裂隙稍发育"
                               : "粉细砂：灰色，饱和，中密，含少量黏粒"),
             names[static_cast<std::size_t>(h * 3 + l / 3) % names.size()], grades[l % 5], no}), "executeWithValues");
      for (int s = 0; s < 10; ++s) {
        const float top = bottoms[static_cast<std::size_t>(s * 3)] - 0.5f;
        const bool spt = s % 5 == 4;
        corvane::bench::must(sample.executeWithValues({no, spt ? "标贯" : "砼样", top, top + 0.3f,
                                  std::to_string(h) + "-" + std::to_string(s + 1),
                                  spt ? BindValue() : BindValue(30.5f + s),
                                  spt ? BindValue(12 + s) : BindValue(),
                                  spt ? BindValue(10.5f + s) : BindValue()}), "executeWithValues");
      }
    }
    if (!edit.commit()) return false;
  }
  if (!project.save()) return false;
  project.closeProject();
  if (!indexes) {
    SqlDatabase raw;
    if (!raw.open(path, project.key(), OpenMode::ReadWrite)) return false;
    corvane::bench::must(raw.dropIndex("分层表_孔号"), "dropIndex");
    corvane::bench::must(raw.dropIndex("取样标贯表_孔号"), "dropIndex");
    raw.close();
  }
  return true;
}

// A project file made once per benchmark and removed at its end.
struct Fixture {
  std::string path;
  Fixture(const std::string& name, int holes, bool indexes)
      : path(bench::scratchPath(name, ".gcs")) {
    ok = makeProject(path, holes, indexes);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  bool ok = false;
};

// Runs one command line as main() runs it; what it prints to standard output is counted,
// and the last run's output returned.
std::string runCommand(benchmark::State& state, const std::vector<std::string>& args) {
  std::string printed;
  for (auto _ : state) {
    std::ostringstream out, err;
    const std::optional<int> rc = runCommandLine(args, out, err);
    if (!rc || *rc != 0) {
      state.SkipWithError(("command failed: " + err.str()).c_str());
      return {};
    }
    printed = out.str();
    state.counters["out lines"] =
        static_cast<double>(std::count(printed.begin(), printed.end(), '\n'));
  }
  return printed;
}

std::string scratchFolder(const std::string& name) {
  const std::string dir = bench::scratchPath(name);
  std::filesystem::remove_all(dir);
  return dir;
}

void listProject(benchmark::State& state, bool indexes) {
  Fixture f("bench-list", 2000, indexes);
  if (!f.ok) return state.SkipWithError("fixture");
  runCommand(state, {"--list", f.path});
}
void BM_List2000Holes(benchmark::State& state) { listProject(state, true); }
void BM_List2000HolesWithoutIndexes(benchmark::State& state) { listProject(state, false); }
BENCHMARK(BM_List2000Holes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List2000HolesWithoutIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);

void exportProject(benchmark::State& state, const char* command, int holes, bool indexes) {
  Fixture f("bench-export", holes, indexes);
  if (!f.ok) return state.SkipWithError("fixture");
  const std::string dir = scratchFolder("bench-export-pages");
  runCommand(state, {command, dir, f.path});
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// 100 pages: 50 holes of 2 pages.
void BM_ExportPng100Pages(benchmark::State& state) {
  Fixture f("bench-png", 2000, true);
  if (!f.ok) return state.SkipWithError("fixture");
  const std::string dir = scratchFolder("bench-png-pages");
  std::vector<std::string> args = {"--export-png", dir, f.path};
  int pages = 0;
  for (int h = 1; pages < 100; ++h) {
    float depth = 0;
    for (int l = 1; l <= 30; ++l) depth += thickness(h, l);
    const int n = pageCount(depth, 100);
    if (n != 2) continue;
    args.push_back("ZK" + std::to_string(h));
    pages += n;
  }
  runCommand(state, args);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ExportPng100Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every page of the large projects, one run each (each takes seconds).
BENCHMARK_CAPTURE(exportProject, Png2000Holes, "--export-png", 2000, true)
    ->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(exportProject, Svg2000Holes, "--export-svg", 2000, true)
    ->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(exportProject, Svg2000HolesWithoutIndexes, "--export-svg", 2000, false)
    ->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(exportProject, Svg10000Holes, "--export-svg", 10000, true)
    ->Unit(benchmark::kSecond)->Iterations(1);

// The printed sheets of every hole as one PDF; counters: the sheets and the file's size a
// sheet (bench/large_projects.sh adds the peak memory of 10,000 holes).
void exportPdf(benchmark::State& state, int holes) {
  Fixture f("bench-pdf", holes, true);
  if (!f.ok) return state.SkipWithError("fixture");
  const std::string pdf = bench::scratchPath("bench-pdf", ".pdf");
  const std::string printed = runCommand(state, {"--export-pdf", pdf, f.path});
  std::error_code ec;
  // "<file>: N pages"
  const auto colon = printed.rfind(": ");
  const double sheets = colon == std::string::npos ? 0 : std::atof(printed.c_str() + colon + 2);
  const auto bytes = static_cast<double>(std::filesystem::file_size(pdf, ec));
  state.counters["sheets"] = sheets;
  if (sheets > 0 && !ec) state.counters["KB a sheet"] = bytes / 1024 / sheets;
  std::filesystem::remove(pdf, ec);
}
BENCHMARK_CAPTURE(exportPdf, 200Holes, 200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(exportPdf, 2000Holes, 2000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) {
    if (argc < 4) {
      std::cerr << "usage: " << argv[0] << " --make FILE HOLES [--no-indexes]\n";
      return 2;
    }
    const bool indexes = !(argc >= 5 && std::strcmp(argv[4], "--no-indexes") == 0);
    return corvane::makeProject(argv[2], std::atoi(argv[3]), indexes) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
