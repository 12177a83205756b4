// The log looks up a hatch picture by name for every layer of every redraw; this measures
// that lookup and a full load against the delivered store.
#include <benchmark/benchmark.h>

#include "common/app_paths.h"
#include "patterns/pattern_library.h"

using namespace corvane;

namespace {

PatternPaths delivered() {
  PatternPaths p;
  p.programStore = findShippedFile("YXHW.DLL");
  return p;
}

void BM_ImageOf(benchmark::State& state) {
  PatternLibrary lib(delivered());
  if (!lib.loadPatternLibrary()) {
    state.SkipWithError("no delivered store beside the benchmark");
    return;
  }
  const auto names = lib.names();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lib.imageOf(names[i++ % names.size()]));
  }
}
BENCHMARK(BM_ImageOf);

void BM_LoadPatternLibrary(benchmark::State& state) {
  PatternLibrary lib(delivered());
  for (auto _ : state) benchmark::DoNotOptimize(lib.loadPatternLibrary());
}
BENCHMARK(BM_LoadPatternLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
