// The strength statistics (--strength) and the proofreading (--check) of projects with
// many tested piles, as a user runs them: piles of two holes with 30 layers and 10 samples
// a hole (8 concrete samples and 2 penetration tests), construction data and conclusions
// for every pile, and a few deliberate disagreements so that every kind of finding shows.
//
//   bench_report_data --make FILE PILES [LAYERS SAMPLES] [--no-indexes]
// writes such a project, so that the corvane program itself can be timed from outside
// (bench/report_data.sh does that); the command-line tests build a small one the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "bench_support.h"
#include "records/derived_values.h"
#include "store/project_database.h"
#include "store/schema.h"

namespace corvane {
namespace {

using bench::QuietPrompt;

struct Shape {
  int piles = 1000;
  int layers = 30;
  int samples = 10;  // a hole's; every fifth is a penetration test
  bool indexes = true;
};

std::string pileNumber(int p) { return std::to_string(p) + "#"; }
std::string holeNumber(int p, int h) { return std::to_string(p) + "#-" + std::to_string(h); }

float thickness(int hole, int layer) {
  return 0.7f + static_cast<float>((hole * 7 + layer * 13) % 10) * 0.1f;
}

bool makeProject(const std::string& path, const Shape& shape) {
  std::filesystem::remove(path);
  QuietPrompt prompt;
  ProjectDatabase project(prompt);
  if (!project.createFile(path) || !project.beginSession()) return false;
  const char* grades[] = {"桩身", "中风化", "强风化", "微风化", "全风化"};
  SqlDatabase& db = project.db();
  {
    EditScope edit(project);
    SqlRecordset hole = db.prepare(
        std::string("INSERT INTO ") + schema::kHoles +
        " (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, 开孔日期, "
        "终孔日期, 比例, 检测, 校对, 终孔深度, SX, YS, 检测桩长, 砼样数量, 标贯数量) "
        "VALUES (?, '某大厦桩基工程', '某检测中心', 20, 'C30', '1.2', 12.3, '2008年03月05日', "
        "'2008年03月06日', 100, '甲', '乙', ?, ?, ?, ?, ?, ?)");
    SqlRecordset layer = db.prepare(std::string("INSERT INTO ") + schema::kLayers +
                                    " (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) "
                                    "VALUES (?, ?, ?, '95', '砼', ?, ?, datetime('now','localtime'))");
    SqlRecordset sample = db.prepare(
        std::string("INSERT INTO ") + schema::kSamples +
        " (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, ti) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, datetime('now','localtime'))");
    SqlRecordset pile = db.prepare(std::string("INSERT INTO ") + schema::kTestedPiles +
                                   " (桩号, 孔1, 孔2) VALUES (?, ?, ?)");
    SqlRecordset construction = db.prepare(
        std::string("INSERT INTO ") + schema::kConstruction +
        " (资料_桩号, 资料_桩径, 资料_施工桩长, 资料_检测顶标高, 资料_设计强度) VALUES (?, ?, ?, ?, ?)");
    SqlRecordset conclusion = db.prepare(std::string("INSERT INTO ") + schema::kConclusions +
                                         " (结论_桩号, 结论_桩身类别) VALUES (?, 'Ⅰ类')");
    const int spts = shape.samples / 5;
    int serial = 0;
    for (int p = 1; p <= shape.piles; ++p) {
      for (int h = 1; h <= 2; ++h) {
        const int n = ++serial;
        const std::string no = holeNumber(p, h);
        std::vector<float> bottoms;
        float depth = 0;
        for (int l = 1; l <= shape.layers; ++l) bottoms.push_back(depth += thickness(n, l));
        depth = static_cast<float>(std::lround(depth * 100)) / 100;
        if (!hole.executeWithValues({no, depth, n, pageCount(depth, 100), 20.0f,
                                     shape.samples - spts, spts}))
          return false;
        for (int l = 1; l <= shape.layers; ++l)
          if (!layer.executeWithValues({std::to_string(l), bottoms[l - 1],
                                        std::string(l % 3 ? "砼：灰色，胶结好，骨料分布均匀"
                                                          : "中风化泥质粉砂岩：紫红色"),
                                        grades[l % 5], no}))
            return false;
        for (int s = 0; s < shape.samples; ++s) {
          // Evenly down the hole; the second hole's samples lie a little deeper by a
          // varying amount, so that some join the first hole's depth groups and some open
          // groups of their own.
          float top = depth * static_cast<float>(s + 1) / static_cast<float>(shape.samples + 1);
          if (h == 2) top += static_cast<float>((p * 7 + s * 3) % 9) * 0.1f;
          top = std::min(static_cast<float>(std::lround(top * 100)) / 100, depth - 0.4f);
          float bottom = top + 0.3f;
          // Now and then a sample that runs down to the final depth.
          if (h == 2 && s == shape.samples - 1 && p % 110 == 0) bottom = depth;
          const bool spt = s % 5 == 4;
          const bool rock = !spt && s == shape.samples - 2;
          // Strengths with one decimal of varying parity, so that every rounding rule
          // meets halves.
          const float strength = 25.0f + static_cast<float>((p * 13 + s * 7 + h * 3) % 150) * 0.1f;
          if (!sample.executeWithValues(
                  {no, spt ? "标贯" : rock ? "岩样" : "砼样", top, bottom,
                   std::to_string(p) + "-" + std::to_string(h) + "-" + std::to_string(s + 1),
                   spt || (p % 37 == 0 && s == 1) ? BindValue() : BindValue(strength),
                   spt ? BindValue(12 + s) : BindValue(), spt ? BindValue(10.5f + s) : BindValue()}))
            return false;
        }
      }
      if (!pile.executeWithValues({pileNumber(p), holeNumber(p, 1), holeNumber(p, 2)}))
        return false;
      // Construction data of every pile but the seventh, and one extra pile in its place,
      // so that the counts agree; a few piles disagree with their holes.
      const std::string c = p == 7 ? "7000#" : pileNumber(p);
      if (!construction.executeWithValues({c, p % 50 == 0 ? "1.0" : "1.20",
                                           p % 70 == 0 ? "21" : "20", "12.30",
                                           p % 90 == 0 ? "C35" : "C30"}))
        return false;
      if (p != shape.piles && !conclusion.executeWithValues({pileNumber(p)})) return false;
    }
    if (!edit.commit()) return false;
  }
  if (!project.save()) return false;
  project.closeProject();
  if (!shape.indexes) {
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
  bool ok = false;
  explicit Fixture(const Shape& shape) : path(bench::scratchPath("bench-report", ".gcs")) {
    ok = makeProject(path, shape);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

// Runs one command as main() runs it; its output is counted and dropped. --check finds
// the deliberate disagreements and exits 1.
void runCommand(benchmark::State& state, const char* command, const Shape& shape) {
  Fixture f(shape);
  if (!f.ok) return state.SkipWithError("fixture");
  for (auto _ : state) {
    std::ostringstream out, err;
    const std::optional<int> rc = runCommandLine({command, f.path}, out, err);
    if (!rc || *rc > 1) {
      state.SkipWithError(("command failed: " + err.str()).c_str());
      return;
    }
    const std::string text = out.str();
    state.counters["out lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
  }
}

void BM_Strength(benchmark::State& state) {
  runCommand(state, "--strength", {static_cast<int>(state.range(0))});
}
void BM_Check(benchmark::State& state) {
  runCommand(state, "--check", {static_cast<int>(state.range(0))});
}
void BM_StrengthWithoutIndexes(benchmark::State& state) {
  runCommand(state, "--strength", {static_cast<int>(state.range(0)), 30, 10, false});
}
void BM_CheckWithoutIndexes(benchmark::State& state) {
  runCommand(state, "--check", {static_cast<int>(state.range(0)), 30, 10, false});
}
// Piles of 2 layers and 3 samples a hole: the reading is small, the piles are many.
void BM_StrengthSmallHoles(benchmark::State& state) {
  runCommand(state, "--strength", {static_cast<int>(state.range(0)), 2, 3});
}
void BM_CheckSmallHoles(benchmark::State& state) {
  runCommand(state, "--check", {static_cast<int>(state.range(0)), 2, 3});
}
BENCHMARK(BM_Strength)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Check)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StrengthWithoutIndexes)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckWithoutIndexes)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StrengthSmallHoles)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckSmallHoles)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--make") == 0) {
    std::vector<std::string> args(argv + 2, argv + argc);
    corvane::Shape shape;
    if (!args.empty() && args.back() == "--no-indexes") {
      shape.indexes = false;
      args.pop_back();
    }
    if (args.size() != 2 && args.size() != 4) {
      std::cerr << "usage: " << argv[0] << " --make FILE PILES [LAYERS SAMPLES] [--no-indexes]\n";
      return 2;
    }
    shape.piles = std::atoi(args[1].c_str());
    if (args.size() == 4) {
      shape.layers = std::atoi(args[2].c_str());
      shape.samples = std::atoi(args[3].c_str());
    }
    if (shape.piles < 1 || shape.layers < 1 || shape.samples < 1) {
      std::cerr << argv[0] << ": piles, layers and samples must be at least 1\n";
      return 2;
    }
    return corvane::makeProject(args[0], shape) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
