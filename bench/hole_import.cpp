// Speed of importing holes from another project: 1,000 holes of 30 layers, four samples
// and one penetration test each, into a project that already holds them (so every hole is
// renamed and announced, the slowest path), then the hole order renumbered. The other file
// with and without the lookup indexes on the hole number.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_support.h"
#include "exchange/hole_import.h"
#include "exchange/hole_selection.h"
#include "records/hole_order.h"
#include "store/project_database.h"

namespace corvane {
namespace {

using bench::QuietPrompt;

// The other project, saved as the program saves it, or as a file of another build without
// the lookup indexes on the hole number.
std::string makeSource(int holes, int layers, bool indexed) {
  const std::string path = bench::scratchPath("bench-import-source", ".gcs");
  std::filesystem::remove(path);
  QuietPrompt prompt;
  ProjectDatabase p(prompt);
  corvane::bench::must(p.createFile(path), "createFile");
  corvane::bench::must(p.beginSession(), "beginSession");
  auto& db = p.db();
  SqlRecordset hole = db.prepare(
      "INSERT INTO 桩号孔号表 (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, 比例, "
      "终孔深度, SX) VALUES (?, '某工程', '某检测单位', 30.5, 'C30', '1000', 5.2, 100, ?, ?)");
  SqlRecordset layer = db.prepare(
      "INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) VALUES "
      "(?, ?, '混凝土：灰色，胶结较好，骨料分布均匀，断口吻合。', '98', '砼', ?, ?)");
  SqlRecordset sample = db.prepare(
      "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数) VALUES "
      "(?, ?, ?, ?, ?, ?, ?, ?)");
  for (int h = 1; h <= holes; ++h) {
    const std::string number = "ZK" + std::to_string(h);
    corvane::bench::must(hole.executeWithValues({number, static_cast<float>(layers), h}), "executeWithValues");
    for (int l = 1; l <= layers; ++l)
      corvane::bench::must(layer.executeWithValues({std::to_string(l), static_cast<float>(l),
                               l < layers ? "桩身" : "中风化", number}), "executeWithValues");
    for (int s = 0; s < 4; ++s)
      corvane::bench::must(sample.executeWithValues({number, "砼样", s * 6.0f + 1, s * 6.0f + 1.3f,
                                std::to_string(h) + "-" + std::to_string(s), 35.5f, nullptr,
                                nullptr}), "executeWithValues");
    corvane::bench::must(sample.executeWithValues({number, "标贯", 29.1f, 29.4f, nullptr, nullptr, 30, 27.5f}), "executeWithValues");
  }
  hole.finalize();
  layer.finalize();
  sample.finalize();
  if (!indexed) corvane::bench::must(db.execute("DROP INDEX 分层表_孔号; DROP INDEX 取样标贯表_孔号;"), "execute");
  corvane::bench::must(p.save(), "save");
  p.closeProject();
  return path;
}

void BM_Import1000HolesOf30Layers(benchmark::State& state) {
  const int holes = 1000;
  const std::string sourcePath = makeSource(holes, 30, state.range(0) != 0);
  const std::string targetPath = bench::scratchPath("bench-import-target", ".gcs");
  std::size_t imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(targetPath);
    std::filesystem::copy_file(sourcePath, targetPath);
    QuietPrompt prompt;
    ProjectDatabase target(prompt);
    corvane::bench::must(target.openFile(targetPath) == corvane::OpenError::None, "openFile");
    SqlDatabase source;
    std::vector<std::string> numbers;
    state.ResumeTiming();

    openImportSource(source, sourcePath, target);
    for (const SelectionRow& row : holeSelectionRows(source).value_or(std::vector<SelectionRow>{}))
      numbers.push_back(row.孔号);
    const ImportResult r = importHoles(target, source, numbers);
    HoleOrder order;
    corvane::bench::must(order.refresh(target), "refresh");
    imported = r.imported.size();

    state.PauseTiming();
    target.closeProject();
    state.ResumeTiming();
  }
  std::filesystem::remove(sourcePath);
  std::filesystem::remove(targetPath);
  if (imported != static_cast<std::size_t>(holes)) state.SkipWithError("holes missing");
}
// Argument 1: the other file has the lookup indexes; 0: it has none.
BENCHMARK(BM_Import1000HolesOf30Layers)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
