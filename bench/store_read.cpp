// Opening a large project and reading it the way the program reads every list: prepare,
// count the rows, then step through them reading the named columns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "records/records.h"
#include "store/project_database.h"
#include "store/schema.h"
#include "store/sql_database.h"

namespace {

constexpr const char* kKey = "bench-key";

// Builds the project file on the first call only and returns its path to every later caller. It
// holds 2,000 holes, ZK1 to ZK2000, each with 30 layers, so 60,000 layer rows. All inserts run in
// one transaction that is committed before the path is returned, and each step's result goes to
// must.
const std::string& fixture() {
  static const std::string path = [] {
    const std::string p = corvane::bench::scratchPath("corvane-bench-store", ".gcs");
    std::filesystem::remove(p);
    corvane::SqlDatabase db;
    corvane::bench::must(db.open(p, kKey, corvane::OpenMode::CreateIfMissing), "open");
    corvane::bench::must(db.beginTransaction(), "beginTransaction");
    corvane::bench::must(corvane::schema::createProjectSchema(db), "createProjectSchema");
    auto hole = db.prepare("INSERT INTO 桩号孔号表 (孔号, 工程名称, 比例, SX, YS) VALUES (?, ?, 100, ?, 1)");
    auto layer = db.prepare(
        "INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) "
        "VALUES (?, ?, ?, '95', '混凝土', '桩身', ?, datetime('now','localtime'))");
    for (int h = 0; h < 2000; ++h) {
      const std::string no = "ZK" + std::to_string(h + 1);
      corvane::bench::must(hole.executeWithValues({no, "某大厦桩基检测", h + 1}), "executeWithValues");
      // Layer bottoms are 0.5 m apart: l = 0 gives 0.5 m and l = 29 gives 15 m.
      for (int l = 0; l < 30; ++l)
        corvane::bench::must(layer.executeWithValues({std::to_string(l + 1), 0.5f * (l + 1),
                                 "混凝土：灰白色，连续、完整，胶结好，骨料分布均匀", no}), "executeWithValues");
    }
    corvane::bench::must(db.commitTransaction(), "commitTransaction");
    return p;
  }();
  return path;
}

void BM_OpenProject(benchmark::State& state) {
  const std::string& path = fixture();
  // Each pass builds a new connection and opens the same file, so every pass times a whole open.
  for (auto _ : state) {
    corvane::SqlDatabase db;
    benchmark::DoNotOptimize(db.open(path, kKey, corvane::OpenMode::ReadWrite));
  }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// The check of every page that opening a project runs, alone and with the open.
void BM_QuickCheck(benchmark::State& state) {
  corvane::SqlDatabase db;
  corvane::bench::must(db.open(fixture(), kKey, corvane::OpenMode::ReadWrite), "open");
  for (auto _ : state) {
    // A fresh connection's cache is cold, as at opening: measured without the open.
    state.PauseTiming();
    corvane::bench::must(db.open(fixture(), kKey, corvane::OpenMode::ReadWrite), "open");
    state.ResumeTiming();
    // quick_check(1) reports at most one problem. A sound file answers "ok", and any other answer
    // marks the run with an error.
    if (db.scalarText("PRAGMA quick_check(1)") != "ok") state.SkipWithError("not ok");
  }
}
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond);

void BM_OpenProjectWithPageCheck(benchmark::State& state) {
  corvane::bench::QuietPrompt prompt;
  for (auto _ : state) {
    // Each pass builds a new ProjectDatabase with the fixture's key and opens the file read-only
    // through the program's own path. Any result other than OpenError::None marks the run.
    corvane::ProjectDatabase project(prompt, kKey);
    if (project.openFile(fixture(), corvane::Access::ReadOnly) != corvane::OpenError::None) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_OpenProjectWithPageCheck)->Unit(benchmark::kMillisecond);

void BM_CountAndReadAllLayers(benchmark::State& state) {
  corvane::SqlDatabase db;
  corvane::bench::must(db.open(fixture(), kKey, corvane::OpenMode::ReadWrite), "open");
  for (auto _ : state) {
    auto rs = db.prepare(corvane::schema::selectRows(corvane::schema::kLayers));
    // The rows are counted first, then stepped exactly n times, as the program reads its lists.
    // Here n is 60,000, and the sum comes to 2,000 × 232.5 = 465,000.
    const int n = rs.count();
    float sum = 0;
    for (int i = 0; i < n; ++i) {
      rs.next();
      sum += corvane::LayerRecord::fromRow(rs).层底深度;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = n;
  }
}
BENCHMARK(BM_CountAndReadAllLayers)->Unit(benchmark::kMillisecond);

void BM_CountAndReadOneHolesLayers(benchmark::State& state) {
  corvane::SqlDatabase db;
  corvane::bench::must(db.open(fixture(), kKey, corvane::OpenMode::ReadWrite), "open");
  for (auto _ : state) {
    // ZK1500 lies within ZK1 to ZK2000, so each pass binds it and reads its 30 layers in depth
    // order out of the 60,000 rows.
    auto rs = db.prepare(corvane::schema::selectRows(corvane::schema::kLayers) +
                             " where 孔号=? order by 层底深度",
                         {"ZK1500"});
    const int n = rs.count();
    for (int i = 0; i < n; ++i) rs.next();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_CountAndReadOneHolesLayers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // fixture() builds the file here if no benchmark ran; otherwise it returns the existing path,
  // and the file is then deleted.
  std::filesystem::remove(fixture());
  return 0;
}
