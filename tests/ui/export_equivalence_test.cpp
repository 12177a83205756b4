// The exports of the example project against the way they were made before they were
// sped up: every PNG page decodes to exactly the pixels the page draws on a true-colour
// image; every SVG page is the same document except that a hatch is a pattern repeating
// one copy of its tile, scaled exactly as the old per-layer picture was, and that picture
// is the tile repeated; a file without the hole-number indexes exports the same bytes.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <map>

#include "chart/chart_export.h"
#include "chart/chart_layout.h"
#include "chart/chart_page.h"
#include "chart/svg_surface.h"
#include "patterns/pattern_library.h"
#include "qt_test_support.h"
#include "store/project_database.h"
#include "ui/chart_render.h"
#include "ui/glyph_mask_cache.h"
#include "ui/qt_image_codec.h"
#ifndef Q_MOC_RUN
#include "app/core/demo_project.h"
#endif

using namespace corvane;

namespace {

// The SVG engine as it drew hatches before: one embedded picture per layer.
class PictureHatchSvg : public SvgSurface {
 public:
  using SvgSurface::SvgSurface;
  // Skips SvgSurface's own hatch output and calls the generic DrawingSurface tiling, which
  // produces the one embedded picture per layer that the comparison treats as the earlier form.
  void drawTiledImage(const Image& tile, int tileWidth, int tileHeight, int x, int y, int w,
                      int h) override {
    DrawingSurface::drawTiledImage(tile, tileWidth, tileHeight, x, y, w, h);
  }
};

// An unreadable file gives an empty string, so a comparison against it fails instead of throwing.
QString fileText(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Only base64 PNG data URIs are decoded; any other reference gives an empty Image.
Image decodeDataUri(const QString& uri, const ImageCodec& codec) {
  const QString prefix = QStringLiteral("data:image/png;base64,");
  if (!uri.startsWith(prefix)) return {};
  const QByteArray png = QByteArray::fromBase64(uri.mid(prefix.size()).toLatin1());
  return codec.decode(Bytes(png.begin(), png.end()));
}

}  // namespace

class ExportEquivalenceTest : public QObject {
  Q_OBJECT

 private:
  // Holds the demo file and every export folder for the lifetime of the test object.
  QTemporaryDir dir;
  // Answers No to any question the project database asks while it opens files.
  test::ScriptedAnswers prompt{Answer::No};
  std::string demo;
  std::unique_ptr<PatternLibrary> patterns;
  QtImageCodec codec;

  std::string folder(const char* name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QDir().mkpath(path);
    return path.toStdString();
  }

  // Exports every hole of the file with the writer; the written paths in order.
  std::vector<std::string> exportAll(const std::string& file, const std::string& out,
                                     const char* extension, const PageWriter& writer,
                                     std::vector<ExportHole>* holesOut = nullptr) {
    // Each export opens its own read-only copy, so exports of different files cannot share state.
    ProjectDatabase project(prompt);
    if (project.openFile(file, Access::ReadOnly) != OpenError::None) return {};
    std::vector<ExportHole> holes;
    std::string error;
    std::vector<std::string> written;
    // A failure is only logged; the callers notice it through the returned path list.
    if (!exportHoleList(project, {}, holes, error) ||
        !exportPages(project, holes, out, extension, patterns.get(), &codec, writer, written,
                     error))
      qWarning("export: %s", error.c_str());
    if (holesOut) *holesOut = holes;
    return written;
  }

 private slots:
  void initTestCase() {
    // The demo project is built once, and every test reads it through a fresh read-only open.
    demo = dir.filePath(QStringLiteral("demo.gcs")).toStdString();
    std::string error;
    QVERIFY2(makeDemoProject(demo, prompt, error), error.c_str());
    patterns = std::make_unique<PatternLibrary>(PatternPaths::standard(CORVANE_BIN_DIR));
    QVERIFY(patterns->loadPatternLibrary());
    QVERIFY(!patterns->patternNames().empty());
  }

  void pngPagesDecodeToTheDrawnPixels() {
    // k is the render factor passed to both the writer and renderChartImage, and each factor
    // writes to its own folder.
    for (const int k : {1, 2}) {
      const std::string out = folder(k == 1 ? "png1" : "png2");
      std::vector<ExportHole> holes;
      const std::vector<std::string> written =
          exportAll(demo, out, ".png", pngPageWriter(k), &holes);
      // More files than holes means at least one hole spans more than one page.
      QVERIFY(written.size() > holes.size());
      ProjectDatabase project(prompt);
      QCOMPARE(project.openFile(demo, Access::ReadOnly), OpenError::None);
      GlyphMaskCache glyphs;
      std::size_t n = 0;
      for (const ExportHole& h : holes) {
        // Files are consumed in order while their names start with the hole's stem and a dash; for
        // example, a two-page hole expects out/<stem>-1.png and then out/<stem>-2.png.
        for (int page = 1; n < written.size() &&
                           written[n].rfind(out + "/" + safeFileStem(h.number) + "-", 0) == 0;
             ++page, ++n) {
          QCOMPARE(written[n], out + "/" + safeFileStem(h.number) + "-" + std::to_string(page) + ".png");
          // A fresh copy of page is handed to the context, so the loop counter stays independent
          // of whatever the render does with it.
          int current = page;
          const QImage drawn = renderChartImage(
              ChartContext{project, h.id, current, patterns.get(), &codec, true}, k, nullptr,
              &glyphs);
          // Converting to RGB32 makes the comparison one of pixels and not of the format the file
          // was stored in.
          const QImage read = QImage(QString::fromStdString(written[n])).convertToFormat(QImage::Format_RGB32);
          QVERIFY2(read == drawn, written[n].c_str());
        }
      }
      // Every written file must belong to some hole's run of pages.
      QCOMPARE(n, written.size());
    }
  }

  // Pages with colour (ink of other colours, pictures of the user's own) read back
  // unchanged too: through a palette, or in true colour beyond 256 colours.
  void pageImagesOfAnyColoursReadBackUnchanged() {
    // The first image has three colours and suits a palette, the second has 300 distinct colours
    // in its first row, and the third has 33 greys from 0 to 224 in steps of 7.
    QImage few(60, 40, QImage::Format_RGB32);
    few.fill(Qt::white);
    for (int x = 0; x < 60; ++x) few.setPixel(x, 10, qRgb(0, 0, 255));
    few.setPixel(3, 3, qRgb(200, 10, 10));
    QImage many(300, 2, QImage::Format_RGB32);
    // Row 0 pairs x % 256 with x / 256, so all 300 colours differ; row 1 is a single colour.
    for (int x = 0; x < 300; ++x) many.setPixel(x, 0, qRgb(x % 256, x / 256, 7)), many.setPixel(x, 1, qRgb(1, 2, 3));
    QImage grey(33, 17, QImage::Format_RGB32);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 33; ++x) grey.setPixel(x, y, qRgb(x * 7, x * 7, x * 7));
    int n = 0;
    for (const QImage& img : {few, many, grey}) {
      const std::string path = dir.filePath(QString("colours-%1.png").arg(++n)).toStdString();
      std::string error;
      QVERIFY2(writePageImage(img, path, error), error.c_str());
      QCOMPARE(QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32), img);
    }
  }

  void svgHatchesRepeatTheirTile() {
    const std::string out = folder("svg");
    std::vector<ExportHole> holes;
    const std::vector<std::string> written = exportAll(demo, out, ".svg", svgPageWriter(codec), &holes);
    QVERIFY(!written.empty());
    ProjectDatabase project(prompt);
    QCOMPARE(project.openFile(demo, Access::ReadOnly), OpenError::None);
    // The same pattern library and codec as the export are used, so the old drawing has identical
    // tiles.
    ChartImages images(patterns.get(), &codec);
    const QRegularExpression picture(QStringLiteral(
        R"re(^<image x="(-?\d+)" y="(-?\d+)" width="(\d+)" height="(\d+)" preserveAspectRatio="none" xlink:href="([^"]+)"/>$)re"));
    const QRegularExpression pattern(QStringLiteral(
        R"re(^<pattern id="(h\d+)" patternUnits="userSpaceOnUse" width="(\d+)" height="(\d+)" patternTransform="matrix\(([^ ]+) 0 0 ([^ ]+) (-?\d+) (-?\d+)\)"><use xlink:href="#(t\d+)"/></pattern>$)re"));
    const QRegularExpression filled(QStringLiteral(
        R"re(^<rect x="(-?\d+)" y="(-?\d+)" width="(\d+)" height="(\d+)" fill="url\(#(h\d+)\)"/>$)re"));
    const QRegularExpression tileDef(QStringLiteral(
        R"re(^<image id="(t\d+)" width="(\d+)" height="(\d+)" preserveAspectRatio="none" xlink:href="([^"]+)"/>$)re"));
    // The byte totals are only reported, not checked.
    std::size_t n = 0, hatches = 0, oldBytes = 0, newBytes = 0;
    for (const ExportHole& h : holes) {
      ChartPageData data;
      QVERIFY(loadChartPageData(project.db(), h.id, data));
      for (int page = 1; n < written.size() &&
                         written[n].rfind(out + "/" + safeFileStem(h.number) + "-", 0) == 0;
           ++page, ++n) {
        // Redraws the same page with the old hatch engine into a fresh document, for a
        // line-by-line comparison with the written file.
        PictureHatchSvg before(codec);
        int current = page;
        before.clear(0, 0, ChartLayout::kPageWidth, ChartLayout::kPageHeight);
        drawChart(before, data, true, current, images, true);
        const QString oldDoc = QString::fromStdString(before.document());
        const QString newDoc = fileText(written[n]);
        oldBytes += oldDoc.toUtf8().size();
        newBytes += newDoc.toUtf8().size();
        QStringList a = oldDoc.split('\n');
        QStringList b = newDoc.split('\n');
        // The tiles defined once at the top of the new document.
        std::map<QString, Image> tiles;
        // Tiles are collected from the defs block, and the block is then removed together with its
        // closing tag, so the remaining new lines line up with the old ones except at hatches.
        const int defs = b.indexOf(QStringLiteral("<defs>"));
        if (defs >= 0) {
          int end = defs + 1;
          for (; end < b.size() && b[end] != QStringLiteral("</defs>"); ++end) {
            const auto m = tileDef.match(b[end]);
            QVERIFY2(m.hasMatch(), qPrintable(b[end].left(120)));
            const Image tile = decodeDataUri(m.captured(4), codec);
            QCOMPARE(tile.width, m.captured(2).toInt());
            QCOMPARE(tile.height, m.captured(3).toInt());
            tiles[m.captured(1)] = tile;
          }
          b.erase(b.begin() + defs, b.begin() + end + 1);
        }
        // j walks the new lines; each old picture line that differs is matched by two new lines, a
        // pattern and then its rectangle, so j advances once more there.
        int j = 0;
        for (int i = 0; i < a.size(); ++i, ++j) {
          QVERIFY2(j < b.size(), written[n].c_str());
          if (a[i] == b[j]) continue;
          // A hatch picture before; a pattern and the rectangle it fills now.
          const auto old = picture.match(a[i]);
          QVERIFY2(old.hasMatch() && j + 1 < b.size(), qPrintable(a[i].left(160) + " | " + b[j].left(160)));
          const auto p = pattern.match(b[j]);
          const auto r = filled.match(b[j + 1]);
          QVERIFY2(p.hasMatch() && r.hasMatch(), qPrintable(b[j].left(160)));
          ++j;
          // The rectangle must have the old picture's x, y, width and height, fill with this
          // pattern, and be translated to the picture's position.
          for (int c = 1; c <= 4; ++c) QCOMPARE(r.captured(c), old.captured(c));
          QCOMPARE(r.captured(5), p.captured(1));
          QCOMPARE(p.captured(6), old.captured(1));
          QCOMPARE(p.captured(7), old.captured(2));
          QVERIFY(tiles.count(p.captured(8)));
          const Image& tile = tiles[p.captured(8)];
          QCOMPARE(p.captured(2).toInt(), tile.width);
          QCOMPARE(p.captured(3).toInt(), tile.height);
          const Image whole = decodeDataUri(old.captured(5), codec);
          QVERIFY(!whole.empty());
          // The old picture is the tile repeated, and the pattern stretches a tile as the
          // picture's own pixels were stretched.
          QVERIFY(makeTiledImage(tile, whole.width, whole.height).pixels == whole.pixels);
          // The pattern's scale times the decoded picture's pixels must equal the picture's drawn
          // size; for example, 64 pixels drawn 32 wide need a scale of 0.5.
          QVERIFY(qAbs(p.captured(4).toDouble() * whole.width - old.captured(3).toDouble()) < 1e-3);
          QVERIFY(qAbs(p.captured(5).toDouble() * whole.height - old.captured(4).toDouble()) < 1e-3);
          ++hatches;
        }
        // Reaching exactly the end of the new lines means the new document has no lines beyond the
        // ones matched.
        QCOMPARE(j, b.size());
      }
    }
    QCOMPARE(n, written.size());
    QVERIFY(hatches > 20);
    qInfo("SVG of the example project: %zu pages, %zu hatches, %zu bytes before, %zu now",
          written.size(), hatches, oldBytes, newBytes);
  }

  void aFileWithoutIndexesExportsTheSame() {
    const std::string bare = dir.filePath(QStringLiteral("bare.gcs")).toStdString();
    // Drops both hole-number indexes from a copy opened raw with the project's key, and confirms
    // that no index is left.
    std::filesystem::copy_file(demo, bare);
    {
      ProjectDatabase project(prompt);
      SqlDatabase raw;
      QVERIFY(raw.open(bare, project.key(), OpenMode::ReadWrite));
      QVERIFY(raw.dropIndex("分层表_孔号"));
      QVERIFY(raw.dropIndex("取样标贯表_孔号"));
      QCOMPARE(raw.scalarInteger("select count(*) from sqlite_master where type='index'"), 0);
      raw.close();
    }
    const std::vector<std::string> a = exportAll(demo, folder("indexed"), ".svg", svgPageWriter(codec));
    const std::vector<std::string> b = exportAll(bare, folder("bare"), ".svg", svgPageWriter(codec));
    QCOMPARE(a.size(), b.size());
    QVERIFY(!a.empty());
    // Each exported file must have the same name and the same text from the indexed and the bare
    // file.
    for (std::size_t i = 0; i < a.size(); ++i) {
      QCOMPARE(std::filesystem::path(a[i]).filename(), std::filesystem::path(b[i]).filename());
      QVERIFY2(fileText(a[i]) == fileText(b[i]), b[i].c_str());
    }
  }
};

QTEST_MAIN(ExportEquivalenceTest)
#include "export_equivalence_test.moc"
