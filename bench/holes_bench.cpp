// Speed of the hole order and the derived values on large projects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "bench_support.h"
#include "records/derived_values.h"
#include "records/hole_order.h"
#include "store/project_database.h"

namespace corvane {
namespace {

using bench::QuietPrompt;

// Creates a fresh project file in the temporary folder and begins a session on it. The destructor
// closes the project and deletes the file.
struct BenchProject {
  explicit BenchProject(const std::string& name)
      : path(bench::scratchPath(name, ".gcs")) {
    // Any leftover file at this path is removed before the new one is created.
    std::filesystem::remove(path);
    corvane::bench::must(project.createFile(path), "createFile");
    corvane::bench::must(project.beginSession(), "beginSession");
  }
  ~BenchProject() {
    project.closeProject();
    std::filesystem::remove(path);
  }
  // path is declared before prompt and project, so it is set first. project is built from prompt,
  // declared just above it.
  std::string path;
  QuietPrompt prompt;
  ProjectDatabase project{prompt};
};

// Makes n distinct hole numbers, each a prefix followed by i, with a trailing A on about one in
// five. The fixed seed 7 gives the same list on every run.
std::vector<std::string> mixedHoleNumbers(int n) {
  std::mt19937 rng(7);
  const char* prefixes[] = {"ZK", "ZK-", "A", "B", "S", "桩", ""};
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    std::string s = prefixes[rng() % 7] + std::to_string(i);
    if (rng() % 5 == 0) s += "A";
    out.push_back(s);
  }
  // Shuffled so that neither the insertion order nor the id order follows the natural order of the
  // numbers.
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

// Renumbering 10,000 holes whose SX are all wrong: load, natural order, 10,000 SX writes.
void BM_RenumberHoleOrder10000(benchmark::State& state) {
  BenchProject p("bench-order");
  auto& db = p.project.db();
  for (const auto& n : mixedHoleNumbers(10000))
    corvane::bench::must(db.execute("INSERT INTO 桩号孔号表 (孔号, 比例, YS) VALUES (?, 100, '1')", {n}), "execute");
  HoleOrder order;
  for (auto _ : state) {
    state.PauseTiming();
    // Untimed: every SX becomes 20000 - id, the reverse of the id order, so id 1 gets 19999.
    corvane::bench::must(db.execute("UPDATE 桩号孔号表 SET SX = 20000 - id"), "execute");
    // The update went straight to SQL, so the project is told its hole set changed.
    p.project.markHoleSetChanged();
    state.ResumeTiming();
    corvane::bench::must(order.refresh(p.project), "refresh");
  }
  // The same HoleOrder is refreshed on every iteration and checked once at the end.
  if (order.size() != 10000) state.SkipWithError("holes missing");
}
BENCHMARK(BM_RenumberHoleOrder10000)->Unit(benchmark::kMillisecond);

// The sort alone.
void BM_NaturalOrder10000(benchmark::State& state) {
  // The numbers are made once, outside the loop, so only naturalOrder is timed.
  const auto numbers = mixedHoleNumbers(10000);
  for (auto _ : state) benchmark::DoNotOptimize(naturalOrder(numbers));
}
BENCHMARK(BM_NaturalOrder10000)->Unit(benchmark::kMillisecond);

// One hole's tested length, sediment, final depth and page count in a project of
// 2,000 holes with 30 layers and 10 samples each.
void BM_RecomputeOneHole(benchmark::State& state) {
  BenchProject p("bench-derived");
  auto& db = p.project.db();
  // One transaction holds all 2,000 × 41 = 82,000 inserts, committed once.
  corvane::bench::must(db.beginTransaction(), "beginTransaction");
  for (int h = 0; h < 2000; ++h) {
    const std::string n = "ZK" + std::to_string(h);
    corvane::bench::must(db.execute("INSERT INTO 桩号孔号表 (孔号, 比例, YS, SX) VALUES (?, 100, '1', ?)", {n, h + 1}), "execute");
    for (int l = 1; l <= 30; ++l)
      corvane::bench::must(db.execute("INSERT INTO 分层表 (层号, 层底深度, 风化程度, 孔号, ti) VALUES (?, ?, ?, ?, '')",
                 {std::to_string(l), 1.5f * l, l <= 20 ? "桩身" : (l == 21 ? "沉渣" : "中风化"), n}), "execute");
    for (int s = 0; s < 10; ++s)
      corvane::bench::must(db.execute("INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, ti) VALUES (?, '砼样', ?, ?, '')",
                 {n, 1.0f * s, 1.0f * s + 0.1f}), "execute");
  }
  corvane::bench::must(db.commitTransaction(), "commitTransaction");
  // Saved before the loop, so each measurement reads a saved project.
  corvane::bench::must(p.project.save(), "save");
  for (auto _ : state) {
    // ZK1234 is a hole from the middle of the 2,000 (h = 1234).
    const DerivedValues v = recomputeDerivedValues(p.project, "ZK1234");
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(recomputePageCount(p.project, "ZK1234"));
  }
}
BENCHMARK(BM_RecomputeOneHole)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
