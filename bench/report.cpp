// The written report of a large job: 200 tested piles of 2 holes, each hole 2 log pages
// (800 log pages), written as .docx by corvane --report (goal: 30 s, 300 MB peak memory,
// 60 KB a log page on the development machine). The counters give the pages and the size.
//
//   bench_report --make FILE
// writes the project, so that the program itself can be timed from outside
// (bench/report.sh does that, with the peak memory).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "bench_support.h"
#include "common/numbers.h"
#include "patterns/pattern_library.h"
#include "records/derived_values.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {
namespace {

using bench::QuietPrompt;

constexpr int kPiles = 200;
constexpr int kHolesPerPile = 2;

// A hole of 2 pages at 1:100 (18.5 m to 37 m): 24 layers of 0.9 to 1.3 m, the pile body
// down to layer 20, a sediment layer, then rock; 8 concrete samples, 2 rock samples and
// 2 penetration tests.
bool makeProject(const std::string& path) {
  std::filesystem::remove(path);
  QuietPrompt prompt;
  ProjectDatabase project(prompt);
  if (!project.createFile(path) || !project.beginSession()) return false;
  std::error_code ec;
  PatternLibrary library(PatternPaths::standard(std::filesystem::current_path(ec).string()));
  library.loadPatternLibrary();
  std::vector<std::string> names = library.patternNames();
  if (names.empty()) names = {"砼"};
  SqlDatabase& db = project.db();
  {
    EditScope edit(project);
    SqlRecordset hole = db.prepare(
        std::string("INSERT INTO ") + schema::kHoles +
        " (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, 开孔日期, 终孔日期, "
        "比例, 检测, 校对, 终孔深度, SX, YS, 检测桩长, 沉渣厚度, 砼样数量, 岩样数量, 标贯数量) "
        "VALUES (?, '某大厦桩基工程', '某检测中心', ?, 'C30', '1.2', 12.3, '2008年03月05日', "
        "'2008年03月06日', 100, '甲', '乙', ?, ?, ?, ?, 5, 8, 2, 2)");
    SqlRecordset layer = db.prepare(std::string("INSERT INTO ") + schema::kLayers +
                                    " (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) "
                                    "VALUES (?, ?, ?, '95', ?, ?, ?, datetime('now','localtime'))");
    SqlRecordset sample = db.prepare(
        std::string("INSERT INTO ") + schema::kSamples +
        " (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, ti) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, datetime('now','localtime'))");
    SqlRecordset pile = db.prepare(std::string("INSERT INTO ") + schema::kTestedPiles +
                                   " (桩号, 孔1, 孔2) VALUES (?, ?, ?)");
    SqlRecordset construction = db.prepare(
        std::string("INSERT INTO ") + schema::kConstruction +
        " (资料_桩号, 资料_桩径, 资料_施工桩长, 资料_检测顶标高, 资料_设计强度, 资料_设计沉渣厚度, "
        "资料_设计持力层岩性) VALUES (?, '1.2', ?, '12.30', 'C30', '10', '中风化砂岩')");
    SqlRecordset conclusion = db.prepare(
        std::string("INSERT INTO ") + schema::kConclusions +
        " (结论_桩号, 结论_桩身类别, 结论_砼强度代表值, 结论_检测桩长比较, 结论_沉渣厚度, "
        "结论_持力层岩土性状, 结论_综合评价) VALUES (?, 'Ⅰ类', '30.5', '与施工记录相符', '5', "
        "'中风化砂岩', '满足设计要求')");
    int sx = 0;
    for (int p = 1; p <= kPiles; ++p) {
      const std::string pileNo = std::to_string(p) + "#";
      std::vector<std::string> holes;
      float body = 0;
      for (int k = 1; k <= kHolesPerPile; ++k) {
        const std::string no = pileNo + "-" + std::to_string(k);
        holes.push_back(no);
        std::vector<float> bottoms;
        float depth = 0;
        for (int l = 1; l <= 24; ++l)
          bottoms.push_back(depth += 0.9f + static_cast<float>((p * 7 + l * 3 + k) % 5) * 0.1f);
        // The construction length as two decimals, the same in the holes and the data.
        body = twoDecimalValue(bottoms[19]);
        const float end = static_cast<float>(std::lround(depth * 100)) / 100;
        corvane::bench::must(hole.executeWithValues({no, body, end, ++sx, pageCount(end, 100), body}), "executeWithValues");
        for (int l = 1; l <= 24; ++l) {
          const bool pileBody = l <= 20;
          corvane::bench::must(layer.executeWithValues(
              {std::to_string(l), l == 21 ? bottoms[19] + 0.05f : bottoms[l - 1],
               std::string(pileBody ? "混凝土芯：灰白色，连续完整，表面光滑，胶结好，骨料分布均匀"
                                    : "中风化泥质粉砂岩：紫红色，粉砂质结构，中厚层状构造"),
               pileBody ? std::string("砼") : names[static_cast<std::size_t>(p + l) % names.size()],
               pileBody ? "桩身" : l == 21 ? "沉渣" : "中风化", no}), "executeWithValues");
        }
        for (int s = 0; s < 12; ++s) {
          const float top = bottoms[static_cast<std::size_t>(s * 2)] - 0.5f;
          const bool spt = s == 5 || s == 9;
          const bool rock = s >= 10;
          corvane::bench::must(sample.executeWithValues({no, spt ? "标贯" : rock ? "岩样" : "砼样", top, top + 0.3f,
                                    std::to_string(p) + "-" + std::to_string(k) + "-" +
                                        std::to_string(s + 1),
                                    spt ? BindValue() : BindValue(30.5f + static_cast<float>(s % 4)),
                                    spt ? BindValue(12 + s) : BindValue(),
                                    spt ? BindValue(10.5f + s) : BindValue()}), "executeWithValues");
        }
      }
      corvane::bench::must(pile.executeWithValues({pileNo, holes[0], holes[1]}), "executeWithValues");
      corvane::bench::must(construction.executeWithValues({pileNo, fixed(body, 2)}), "executeWithValues");
      corvane::bench::must(conclusion.executeWithValues({pileNo}), "executeWithValues");
    }
    if (!edit.commit()) return false;
  }
  if (!project.save()) return false;
  project.closeProject();
  return true;
}

// The report as .docx through the command line, as a user runs it.
void BM_Report800LogPages(benchmark::State& state) {
  const std::string path = bench::scratchPath("bench-report", ".gcs");
  if (!makeProject(path)) return state.SkipWithError("fixture");
  const std::string out = bench::scratchPath("bench-report", ".docx");
  for (auto _ : state) {
    std::ostringstream o, e;
    const std::optional<int> rc = runCommandLine({"--report", path, out}, o, e);
    if (!rc || *rc != 0) {
      state.SkipWithError(("--report failed: " + e.str()).c_str());
      break;
    }
  }
  std::error_code ec;
  const double bytes = static_cast<double>(std::filesystem::file_size(out, ec));
  const int pages = kPiles * kHolesPerPile * 2;
  state.counters["log pages"] = pages;
  state.counters["KB/page"] = bytes / 1024 / pages;
  std::filesystem::remove(out, ec);
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_Report800LogPages)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
    if (!corvane::makeProject(argv[2])) {
      std::cerr << "cannot make " << argv[2] << "\n";
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
