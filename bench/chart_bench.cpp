// Speed of the log page: redrawChart of a crowded page (30 layers, 20 samples) on the
// recording surface and on an image, and exporting 1,000 pages as SVG files.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <map>

#include "bench_support.h"
#include "chart/chart_export.h"
#include "chart/chart_page.h"
#include "chart/recording_surface.h"
#include "chart/svg_surface.h"
#include "store/project_database.h"
#include "ui/chart_render.h"
#include "ui/qt_painter_surface.h"
#include "ui/qt_image_codec.h"

using namespace corvane;

namespace {

using corvane::bench::QuietPrompt;

// Holds four hatch pictures under the four names the layers of BenchProject use. Each is made at
// construction as a 32 x 32 PNG of horizontal lines. Any other name gets an empty picture.
class BenchPatterns : public PatternSource {
 public:
  BenchPatterns() {
    const char* names[] = {"砼", "砂", "泥岩", "灰岩"};
    for (int i = 0; i < 4; ++i) {
      QImage img(32, 32, QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter p(&img);
      p.setPen(Qt::black);
      // Picture i starts its lines at row i and spaces them 6 + i apart, so no two pictures look
      // alike. For i = 0 the rows are 0, 6, 12, …; for i = 3 they are 3, 12, 21, 30.
      for (int y = i; y < 32; y += 6 + i) p.drawLine(0, y, 31, y);
      p.end();
      QByteArray data;
      QBuffer b(&data);
      b.open(QIODevice::WriteOnly);
      img.save(&b, "PNG");
      // The encoded PNG bytes are copied into the map under this picture's name.
      patterns[names[i]] = Bytes(data.begin(), data.end());
    }
    // The weathering symbol is the picture of the second name, and weatheringSymbol returns it for
    // every grade asked.
    symbol = patterns["砂"];
  }
  Bytes patternImage(const std::string& n) const override {
    auto it = patterns.find(n);
    return it == patterns.end() ? Bytes{} : it->second;
  }
  // Pictures are served only by name; the list of names comes back empty.
  std::vector<std::string> patternNames() const override { return {}; }
  Bytes weatheringSymbol(const std::string&) const override { return symbol; }
  std::map<std::string, Bytes> patterns;
  Bytes symbol;
};

// A project with `holes` holes of `pages` pages each; every page holds 30 layers and 20
// samples (18.5 m a page at 1:100).
struct BenchProject {
  // The project file lives in this folder, which QTemporaryDir deletes when it is destroyed.
  // Because dir is declared first, it exists before project is built and is destroyed after it.
  QTemporaryDir dir;
  QuietPrompt prompt;
  // Declared after prompt, which it is built from, so prompt already exists when project is
  // constructed.
  ProjectDatabase project{prompt};
  // The row id of each hole, in insertion order; the benchmarks draw ids[0].
  std::vector<std::int64_t> ids;

  BenchProject(int holes, int pages) {
    const std::string path = dir.filePath(QStringLiteral("bench.gcs")).toStdString();
    corvane::bench::must(project.createFile(path), "createFile");
    corvane::bench::must(project.openFile(path) == corvane::OpenError::None, "openFile");
    SqlDatabase& db = project.db();
    const char* pats[] = {"砼", "砂", "泥岩", "灰岩"};
    const char* grades[] = {"桩身", "中风化", "强风化", ""};
    for (int h = 0; h < holes; ++h) {
      const std::string no = "ZK" + std::to_string(h + 1);
      // Each page covers 18.5 m, so pages = 1 gives a final depth of 18.5 m and pages = 20 gives
      // 370 m.
      const float depth = 18.5f * pages;
      corvane::bench::must(db.execute("INSERT INTO 桩号孔号表 (孔号, 工程名称, 检测单位, 施工桩长, 桩顶标高, 比例, 终孔深度, SX, YS, "
                 "开孔日期, 终孔日期, 设计强度, 设计桩径, 检测, 校对) "
                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {no, "某工程", "某检测中心", 20.0f, 12.3f, 100, depth, h + 1, pages,
                  "2008年03月05日", "2008年03月06日", "C30", "1.2", "甲", "乙"}), "execute");
      // Read right after the hole's insert, before any layer insert could change the last row id.
      ids.push_back(db.lastInsertRowId());
      const int layers = 30 * pages;
      for (int i = 0; i < layers; ++i) {
        // The layers have equal thickness. At one page each layer is 18.5 / 30 ≈ 0.617 m thick,
        // and the 30th bottom lands exactly at depth.
        const float bottom = depth * (i + 1) / layers;
        // The description alternates by i % 3, while pattern and grade cycle by i % 4, so every
        // fourth layer has an empty grade.
        corvane::bench::must(db.execute("INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) "
                   "VALUES (?,?,?,?,?,?,?)",
                   {std::to_string(i + 1), bottom,
                    std::string(i % 3 == 0 ? "粉细砂" : "中风化泥质粉砂岩") +
                        "：灰色，饱和，中密，含少量黏粒，岩芯呈短柱状，节理较发育。",
                    "95", pats[i % 4], grades[i % 4], no}), "execute");
      }
      for (int i = 0; i < 20 * pages; ++i) {
        // Each sample starts 0.1 m below a twentieth of the depth and is 0.15 m long. At one page
        // the tops are 0.1, 1.025, 1.95 m and so on. Every fifth sample (i % 5 == 4) is the type
        // that carries a blow count.
        const float top = depth * i / (20 * pages) + 0.1f;
        corvane::bench::must(db.execute("INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数) "
                   "VALUES (?,?,?,?,?,?,?)",
                   {no, i % 5 == 4 ? "标贯" : "砼样", top, top + 0.15f, std::to_string(i + 1),
                    30.5, 12}), "execute");
      }
    }
  }
};

// Times redrawChart on its own, drawing onto the recording surface with no pixels painted. The
// surface is reset each iteration so its call list does not grow over the run.
void BM_RedrawRecording(benchmark::State& state) {
  BenchProject p(1, 1);
  BenchPatterns patterns;
  QtImageCodec codec;
  RecordingSurface surface;
  for (auto _ : state) {
    surface.reset();
    int page = 1;
    redrawChart(surface, ChartContext{p.project, p.ids[0], page, &patterns, &codec, true});
    // Passing the recorded call count to DoNotOptimize keeps the drawing from being discarded as
    // unused.
    benchmark::DoNotOptimize(surface.calls().size());
  }
}
BENCHMARK(BM_RedrawRecording)->Unit(benchmark::kMillisecond);

// Times only the database reads for one page, into a fresh ChartPageData each time, with no
// drawing.
void BM_LoadPageData(benchmark::State& state) {
  BenchProject p(1, 1);
  for (auto _ : state) {
    ChartPageData data;
    loadChartPageData(p.project.db(), p.ids[0], data);
    benchmark::DoNotOptimize(data.layers.size());
  }
}
BENCHMARK(BM_LoadPageData)->Unit(benchmark::kMillisecond);

// One page drawn on an 840 x 1188 image through a new painter and surface each time;
// Surface is the engine, Glyphs whether glyph masks are kept from page to page.
template <class Surface, bool Glyphs>
void redrawOnImage(benchmark::State& state) {
  // The project, patterns, image and glyph cache are made once, outside the loop. Only the
  // creation of painter and surface and the drawing are timed. With Glyphs set, the same cache
  // carries over between iterations.
  BenchProject p(1, 1);
  BenchPatterns patterns;
  QtImageCodec codec;
  QImage image(840, 1188, QImage::Format_RGB32);
  GlyphMaskCache glyphs;
  for (auto _ : state) {
    QPainter painter(&image);
    Surface surface(painter, Glyphs ? &glyphs : nullptr);
    int page = 1;
    redrawChart(surface, ChartContext{p.project, p.ids[0], page, &patterns, &codec, true});
    // A paint device takes one active painter at a time, so the painter is ended before the next
    // iteration opens a new one on the same image.
    painter.end();
  }
}

void BM_RedrawImage(benchmark::State& state) { redrawOnImage<QtPainterSurface, false>(state); }
BENCHMARK(BM_RedrawImage)->Unit(benchmark::kMillisecond);

// As the page canvas and the PNG export draw: glyph masks kept from page to page.
void BM_RedrawImageGlyphCache(benchmark::State& state) {
  redrawOnImage<QtPainterSurface, true>(state);
}
BENCHMARK(BM_RedrawImageGlyphCache)->Unit(benchmark::kMillisecond);

// The same page through a painter whose texts and pictures are dropped: what the
// geometry alone costs, to tell where the time goes.
class NoTextSurface : public QtPainterSurface {
 public:
  using QtPainterSurface::QtPainterSurface;
  // Only writeAt is overridden, so every text it is given is discarded.
  void writeAt(int, int, const std::string&) override {}
};
void BM_RedrawImageWithoutTexts(benchmark::State& state) {
  redrawOnImage<NoTextSurface, false>(state);
}
BENCHMARK(BM_RedrawImageWithoutTexts)->Unit(benchmark::kMillisecond);

// The screen keeps its page painter and surface between redraws.
void BM_RedrawImageKeptSurface(benchmark::State& state) {
  // Unlike redrawOnImage, one painter and one surface serve the whole run. The painter is never
  // ended inside the loop, and the surface is built with the painter only.
  BenchProject p(1, 1);
  BenchPatterns patterns;
  QtImageCodec codec;
  QImage image(840, 1188, QImage::Format_RGB32);
  QPainter painter(&image);
  QtPainterSurface surface(painter);
  for (auto _ : state) {
    int page = 1;
    redrawChart(surface, ChartContext{p.project, p.ids[0], page, &patterns, &codec, true});
  }
}
BENCHMARK(BM_RedrawImageKeptSurface)->Unit(benchmark::kMillisecond);

void BM_RedrawSvg(benchmark::State& state) {
  BenchProject p(1, 1);
  BenchPatterns patterns;
  QtImageCodec codec;
  for (auto _ : state) {
    // A new SvgSurface each iteration, so no document is carried over from the previous page.
    SvgSurface svg(codec);
    int page = 1;
    redrawChart(svg, ChartContext{p.project, p.ids[0], page, &patterns, &codec, true});
    benchmark::DoNotOptimize(svg.document().size());
  }
}
BENCHMARK(BM_RedrawSvg)->Unit(benchmark::kMillisecond);

void BM_Export1000SvgPages(benchmark::State& state) {
  // 50 holes of 20 pages give the 1,000 pages that the check below expects.
  BenchProject p(50, 20);
  BenchPatterns patterns;
  QtImageCodec codec;
  std::vector<ExportHole> holes;
  std::string error;
  // The hole list is built once before the loop, so only the export is timed.
  exportHoleList(p.project, {}, holes, error);
  for (auto _ : state) {
    // Each iteration writes into a new temporary folder, which is deleted at the end of that
    // iteration.
    QTemporaryDir out;
    std::vector<std::string> written;
    exportPages(p.project, holes, out.path().toStdString(), ".svg", &patterns, &codec,
                svgPageWriter(codec), written, error);
    // A run that writes any number of pages other than 1,000 is reported as an error.
    if (written.size() != 1000) state.SkipWithError("not 1000 pages");
  }
}
BENCHMARK(BM_Export1000SvgPages)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // QGuiApplication keeps a reference to argc, so these arguments are static and outlive the
  // application. They select the offscreen platform so no display is needed, and the real argv is
  // left to the benchmark library.
  static int qargc = 3;
  static char a0[] = "bench", a1[] = "-platform", a2[] = "offscreen";
  static char* qargv[] = {a0, a1, a2, nullptr};
  QGuiApplication app(qargc, qargv);
  // Initialize takes the benchmark flags from the real command line.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
