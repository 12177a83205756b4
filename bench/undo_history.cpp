// What the undo stack costs: edits of every size with the recording on (argument 1) and
// off (0) on a project of 200 holes of 30 layers and five samples and tests each, the
// import of 1,000 such holes likewise, and the undo and the redo of that import.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "exchange/hole_import.h"
#include "exchange/hole_selection.h"
#include "records/current_hole.h"
#include "records/header_fields.h"
#include "records/hole_edit.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "records/record_edits.h"
#include "store/project_database.h"

namespace corvane {
namespace {

using bench::QuietPrompt;

// A saved project of `holes` holes as the program would have written them.
std::string makeProject(const std::string& name, int holes, int layers) {
  const std::string path = bench::scratchPath(name, ".gcs");
  std::filesystem::remove(path);
  QuietPrompt prompt;
  ProjectDatabase p(prompt);
  corvane::bench::must(p.createFile(path), "createFile");
  corvane::bench::must(p.beginSession(), "beginSession");
  auto& db = p.db();
  SqlRecordset hole = db.prepare(
      "INSERT INTO 桩号孔号表 (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, 比例, "
      "终孔深度, SX, YS, ti) VALUES (?, '某工程', '某检测单位', 30.5, 'C30', '1000', 5.2, 100, ?, ?, 2, "
      "'2020-01-01 00:00:00')");
  SqlRecordset layer = db.prepare(
      "INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) VALUES "
      "(?, ?, '混凝土：灰色，胶结较好，骨料分布均匀，断口吻合。', '98', '砼', ?, ?, '2020-01-01 00:00:00')");
  SqlRecordset sample = db.prepare(
      "INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数, 校正击数, 层号) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1')");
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
  corvane::bench::must(p.save(), "save");
  p.closeProject();
  return path;
}

// The project opened as the program opens it, with the recording on or off.
struct Open {
  QuietPrompt prompt;
  ProjectSession session{prompt};
  ProjectDatabase& project = session.project();
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();

  Open(const std::string& path, bool recording) {
    project.history().setEnabled(recording);
    corvane::bench::must(project.openFile(path) == corvane::OpenError::None, "openFile");
    corvane::bench::must(order.refresh(project), "refresh");
    corvane::bench::must(current.load(project, holeId(project, "ZK100")), "load");
  }
};

std::string project200() {
  static const std::string path = makeProject("bench-undo-200", 200, 30);
  return path;
}

// The smallest edit: one header field of the hole on show.
void BM_HeaderField(benchmark::State& state) {
  Open open(project200(), state.range(0) != 0);
  int i = 0;
  for (auto _ : state)
    corvane::bench::must(writeHeaderField(open.project, open.current, HeaderField::工程名称, "工程" + std::to_string(++i % 7)), "writeHeaderField");
  state.counters["steps"] = static_cast<double>(open.project.history().stepCount());
}
BENCHMARK(BM_HeaderField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A layer changed in the layer editor, with its follow-ups (derived values, the layer
// numbers of the samples, the page count).
void BM_SaveLayer(benchmark::State& state) {
  Open open(project200(), state.range(0) != 0);
  const auto layers = loadLayers(open.project, "ZK100");
  int i = 0;
  for (auto _ : state) {
    const LayerRecord& l = layers[static_cast<std::size_t>(++i % 29)];
    corvane::bench::must(saveLayer(open.project, open.prompt, "ZK100", l.id,
              {l.层号, std::to_string(l.层底深度), "描述" + std::to_string(i % 5), "95", "砼", "桩身"}), "saveLayer");
  }
}
BENCHMARK(BM_SaveLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A hole renamed: its row, 30 layers, five samples and tests, the tested piles and the order.
void BM_RenameHole(benchmark::State& state) {
  Open open(project200(), state.range(0) != 0);
  int i = 0;
  for (auto _ : state) corvane::bench::must(renameHole(open.session, "ZK100-" + std::to_string(++i)).renamed, "renameHole");
}
BENCHMARK(BM_RenameHole)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int kImported = 1000;

const std::string& importSource() {
  static const std::string path = makeProject("bench-undo-source", kImported, 30);
  return path;
}

// The 1,000 holes imported into a copy of the 200-hole project (they are all renamed).
ImportResult importAll(ProjectDatabase& target) {
  SqlDatabase source;
  openImportSource(source, importSource(), target);
  std::vector<std::string> numbers;
  for (const SelectionRow& row : holeSelectionRows(source).value_or(std::vector<SelectionRow>{}))
    numbers.push_back(row.孔号);
  return importHoles(target, source, numbers);
}

std::string freshTarget() {
  const std::string path = bench::scratchPath("bench-undo-target", ".gcs");
  std::filesystem::remove(path);
  std::filesystem::copy_file(project200(), path);
  return path;
}

void BM_Import1000Holes(benchmark::State& state) {
  std::size_t imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<Open>(freshTarget(), state.range(0) != 0);
    state.ResumeTiming();
    imported = importAll(open->project).imported.size();
    state.PauseTiming();
    open.reset();
    state.ResumeTiming();
  }
  if (imported != kImported) state.SkipWithError("holes missing");
}
BENCHMARK(BM_Import1000Holes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// Argument 1: the undo of the import; 2: its redo (after an undo outside the timing).
void BM_UndoRedoImport(benchmark::State& state) {
  const bool redo = state.range(0) == 2;
  bool done = true;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto open = std::make_unique<Open>(freshTarget(), true);
    if (importAll(open->project).imported.size() != kImported) done = false;
    if (redo && open->project.undo().outcome != StepOutcome::Done) done = false;
    state.ResumeTiming();
    const StepResult r = redo ? open->project.redo() : open->project.undo();
    state.PauseTiming();
    done = done && r.outcome == StepOutcome::Done;
    bytes = open->project.history().recordedBytes();
    open.reset();
    state.ResumeTiming();
  }
  state.counters["recorded_MB"] = static_cast<double>(bytes) / (1 << 20);
  if (!done) state.SkipWithError("the step did not apply");
}
BENCHMARK(BM_UndoRedoImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
