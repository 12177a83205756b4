// The log page through the QPainter surface: a realistic page rendered to an image, the
// Song-style font substitution and the Qt picture codec.
#include <QBuffer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

#include "chart/chart_page.h"
#include "chart/text_widths.h"
#include "qt_test_support.h"
#include "store/project_database.h"
#include "ui/chart_render.h"
#include "ui/glyph_mask_cache.h"
#include "ui/qt_image_codec.h"
#include "ui/qt_painter_surface.h"
#ifndef Q_MOC_RUN  // moc cannot read the Chinese identifiers of the core headers
#include "report/strength_page.h"
#include "report/strength_statistics.h"
#endif

using namespace corvane;

namespace {

Bytes pngOf(const QImage& img) {
  const QByteArray data = test::pngBytes(img);
  return Bytes(data.begin(), data.end());
}

// Small hatch tiles drawn here, in the manner of the pattern store's pictures.
QImage tile(const char* kind) {
  // Each tile is 32 by 32 black on white; a kind not named below falls through every branch and
  // comes back as a plain white tile that still encodes and decodes.
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(Qt::black);
  const std::string k = kind;
  if (k == "砼") {
    p.drawPolygon(QPolygon({QPoint(4, 10), QPoint(10, 10), QPoint(7, 4)}));
    p.drawEllipse(QPoint(22, 22), 3, 3);
    p.drawPoint(20, 6);
    p.drawPoint(6, 24);
  } else if (k == "砂") {
    // Dots sit on rows 2, 10, 18 and 26, and the start column alternates: (y / 8) % 2 * 4 + 2
    // gives 2 for rows 2 and 18 and 6 for rows 10 and 26, so alternate rows are staggered by 4
    // pixels.
    for (int y = 2; y < 32; y += 8)
      for (int x = (y / 8) % 2 * 4 + 2; x < 32; x += 8) p.drawRect(x, y, 1, 1);
  } else if (k == "泥质粉砂岩") {
    for (int y = 0; y < 32; y += 8) p.drawLine(0, y, 31, y);
    // Short dashes run on rows 4, 12, 20 and 28, halfway between the full lines; the comma
    // operator draws both dashes of a row in one loop body.
    for (int y = 4; y < 32; y += 8) p.drawLine(4, y, 12, y), p.drawLine(20, y, 28, y);
  } else if (k == "灰岩") {
    // Full lines run on rows 0, 10, 20 and 30; the three vertical ticks alternate between columns
    // 8 and 24 from band to band.
    for (int y = 0; y < 32; y += 10) p.drawLine(0, y, 31, y);
    p.drawLine(8, 0, 8, 10);
    p.drawLine(24, 10, 24, 20);
    p.drawLine(8, 20, 8, 30);
  } else if (k == "沉渣") {
    p.drawEllipse(QPoint(8, 8), 4, 3);
    p.drawEllipse(QPoint(24, 22), 3, 4);
  }
  return img;
}

// Serves the patterns and weathering symbols from maps filled once in the constructor; a lookup
// never fails and gives empty bytes for an unknown name.
class TestPatterns : public PatternSource {
 public:
  TestPatterns() {
    // The keys are the same names the layer rows of realisticPageRenders put in their pattern
    // column.
    for (const char* k : {"砼", "砂", "泥质粉砂岩", "灰岩", "沉渣"}) patterns[k] = pngOf(tile(k));
    for (const char* g : {"强风化", "中风化", "微风化"}) {
      // Each symbol is 9 by 15 with a stem in column 4; the first grade gets 3 bars, the second 2
      // and the third 1, starting at row 3 and 4 rows apart, so three bars lie on rows 3, 7 and
      // 11.
      QImage img(9, 15, QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter p(&img);
      p.setPen(Qt::black);
      p.drawLine(4, 0, 4, 14);
      const std::string grade = g;
      const int bars = grade == "强风化" ? 3 : grade == "中风化" ? 2 : 1;
      for (int i = 0; i < bars; ++i) p.drawLine(1, 3 + 4 * i, 7, 3 + 4 * i);
      // Painting is ended before the image is encoded, because otherwise the painter stays active
      // on img until the end of the loop body.
      p.end();
      symbols[g] = pngOf(img);
    }
  }
  Bytes patternImage(const std::string& n) const override {
    auto it = patterns.find(n);
    // A missing name such as the empty pattern of the cave layer gives empty Bytes.
    return it == patterns.end() ? Bytes{} : it->second;
  }
  // Returns an empty list; this source only answers lookups by name.
  std::vector<std::string> patternNames() const override { return {}; }
  Bytes weatheringSymbol(const std::string& g) const override {
    auto it = symbols.find(g);
    // Grades with no symbol, such as the empty grade and the two non-weathering values in the
    // layer rows, give empty Bytes.
    return it == symbols.end() ? Bytes{} : it->second;
  }
  std::map<std::string, Bytes> patterns, symbols;
};

}  // namespace

class ChartRenderTest : public QObject {
  Q_OBJECT
 private slots:
  void songFaceResolvesToACjkFont();
  void codecDecodesAndRefusesGarbage();
  void realisticPageRenders();
  void cachedGlyphsDrawLikeTheToolkit();
  void thePreviewShowsPicturesFreedAfterPainting();
  void textWidthsAreTheFacesOwn();
  void strengthViewRendersAtEveryDepth();
};

// The widths the printed sheet places and wraps its texts by are the advances of the face
// 宋体 resolves to here.
void ChartRenderTest::textWidthsAreTheFacesOwn() {
  // The substitution is installed in each test that needs it, so a test still passes when it runs
  // on its own.
  installSongFontSubstitution();
  for (const bool bold : {false, true}) {
    QFont f(QString::fromUtf8("宋体"));
    f.setStyleHint(QFont::Serif);
    // Without font merging, QRawFont keeps to the single resolved face, so every advance below
    // comes from that face and not from a fallback.
    f.setStyleStrategy(QFont::NoFontMerging);
    // At 1000 pixels per em, an advance reads directly in thousandths of an em, the scale the
    // textEms result is multiplied by below.
    f.setPixelSize(1000);
    f.setBold(bold);
    const QRawFont raw = QRawFont::fromFont(f);
    QVERIFY2(raw.familyName().contains(QStringLiteral("Noto Serif CJK")), qPrintable(raw.familyName()));
    // Each printable ASCII character must match the table within one unit in a thousand; for
    // example, an advance of 500 passes against table values from 499 to 501.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
      const QString s = QString::fromUcs4(&c, 1);
      const auto advances = raw.advancesForGlyphIndexes(raw.glyphIndexesForString(s));
      const double table = textEms(s.toStdString(), bold) * 1000;
      QVERIFY2(std::abs(advances.at(0).x() - table) <= 1.0,
               qPrintable(QString("%1 %2: %3 vs %4").arg(s).arg(bold).arg(advances.at(0).x()).arg(table)));
    }
    // Everything else counts one em: never narrower than it is drawn.
    for (const char* text : {"中", "风", "～", "，", "：", "（", "①", "φ", "Ⅱ", "—"}) {
      const QString s = QString::fromUtf8(text);
      const auto advances = raw.advancesForGlyphIndexes(raw.glyphIndexesForString(s));
      // The table may be wider than the glyph but not narrower, with half a unit allowed for
      // rounding.
      QVERIFY2(advances.at(0).x() <= textEms(text, bold) * 1000 + 0.5, text);
    }
  }
}

// The strength view through the painter engine, as the window shows it: a pile of two
// holes down to 45 m at 1:50 and 1:200 on a canvas as high as the drawing asks.
void ChartRenderTest::strengthViewRendersAtEveryDepth() {
  // Builds nine samples per hole, numbered 1 to 9, with strengths 38.1 to 38.9; only the sample at
  // 44.2 m gets the first type, since only it exceeds 44; shift moves every depth of the hole
  // down.
  auto samples = [](const char* hole, float shift) {
    HoleSamples h{hole, {}};
    int n = 0;
    for (float d : {0.8f, 0.95f, 8.0f, 15.0f, 15.15f, 22.5f, 30.0f, 37.5f, 44.2f}) {
      SampleRecord r;
      r.孔号 = hole;
      r.类型 = d > 44 ? "岩样" : "砼样";
      r.顶深度 = d + shift;
      r.底深度 = d + shift + 0.4f;
      r.样号 = std::to_string(++n);
      r.抗压强度 = 38.0f + static_cast<float>(n) / 10;
      r.抗压强度Empty = false;
      h.samples.push_back(r);
    }
    return h;
  };
  const PileStatistics pile = computePileStatistics({samples("5#-1", 0), samples("5#-2", 0.05f)}, {});
  for (const int scale : {50, 200}) {
    // The canvas is always 840 wide, and its height is whatever strengthPageHeight reports for
    // this pile and scale.
    const int height = strengthPageHeight(pile, scale);
    QImage image(840, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      GlyphMaskCache glyphs;
      QtPainterSurface s(p, &glyphs);
      drawStrengthTitle(s);
      drawPileStatistics(s, pile, scale);
    }
    // Counts pixels whose grey is below 128; rows are clamped to the image and columns are not, so
    // callers keep x within 0 to 840.
    auto darkIn = [&](int x0, int y0, int x1, int y1) {
      int n = 0;
      for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = x0; x < x1; ++x) n += qGray(image.pixel(x, y)) < 128;
      return n;
    };
    // The representative value beside the lists, the deepest group's label and average
    // inside the canvas, nothing below the frame.
    QVERIFY(darkIn(60, 112, 250, 128) > 30);
    // The boxes around the deepest group's depth line look for its label left of x 300 and its
    // average between 600 and 700.
    const int deepest = strength_layout::depthY(pile.groups.back().depthSum, scale);
    QVERIFY(darkIn(223, deepest - 14, 300, deepest + 16) > 30);
    QVERIFY(darkIn(600, deepest - 8, 700, deepest + 8) > 10);
    // The frame row must be dark on more than 700 of the 751 columns from 50 to 800, and every row
    // from two below it to the bottom must be white.
    const int frame = height - strength_layout::kBelowFrame;
    QVERIFY(darkIn(50, frame, 801, frame + 1) > 700);
    QCOMPARE(darkIn(0, frame + 2, 840, height), 0);
    // At 1:50 the 45 m pile needs a canvas taller than 3700 pixels, while at 1:200 it fits the
    // 1188-pixel height of a chart page.
    if (scale == 50) QVERIFY2(height > 3700, qPrintable(QString::number(height)));
    else QCOMPARE(height, 1188);
  }
}

void ChartRenderTest::cachedGlyphsDrawLikeTheToolkit() {
  // The same texts drawn by the toolkit and from cached glyph masks: the ink covers the
  // same box and about the same number of pixels; a second page reuses the masks.
  auto draw = [](GlyphMaskCache* glyphs) {
    QImage img(300, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QtPainterSurface s(p, glyphs);
    s.setFont(10, false);
    s.writeAt(10, 10, "中风化泥质粉砂岩：紫红色");
    s.setFontHeight(21, true);
    s.writeAt(10, 40, "12.50 ~ 1:100");
    p.end();
    return img;
  };
  // Each dark pixel is united into the box; the default QRect is null, so the first union yields
  // just that pixel.
  auto ink = [](const QImage& img, QRect* box) {
    int n = 0;
    QRect r;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) {
          ++n;
          r = r.united(QRect(x, y, 1, 1));
        }
    *box = r;
    return n;
  };
  GlyphMaskCache cache;
  QRect plainBox, cachedBox;
  const int plain = ink(draw(nullptr), &plainBox);
  const int cached = ink(draw(&cache), &cachedBox);
  // Records the mask count after the first cached page, so that the third draw can be checked
  // against it.
  const std::size_t masks = cache.size();
  QVERIFY(masks > 10);
  // The ink totals must differ by less than a quarter; for example, 2000 toolkit pixels allow 1501
  // to 2499 cached ones.
  QVERIFY2(std::abs(plain - cached) < plain / 4, qPrintable(QString("%1 vs %2").arg(plain).arg(cached)));
  QVERIFY(std::abs(plainBox.left() - cachedBox.left()) <= 1);
  QVERIFY(std::abs(plainBox.top() - cachedBox.top()) <= 1);
  QVERIFY(std::abs(plainBox.right() - cachedBox.right()) <= 2);
  QVERIFY(std::abs(plainBox.bottom() - cachedBox.bottom()) <= 1);
  // A third page drawn with the same cache must add no mask, so every glyph of the second page was
  // reused.
  draw(&cache);
  QCOMPARE(cache.size(), masks);
}

void ChartRenderTest::songFaceResolvesToACjkFont() {
  installSongFontSubstitution();
  QFont f(QString::fromUtf8("宋体"));
  const QString family = QFontInfo(f).family();
  // Any face naming CJK, Song or Ming passes, and it must also be a serif face.
  QVERIFY2(family.contains(QStringLiteral("CJK")) || family.contains(QStringLiteral("Song")) ||
               family.contains(QStringLiteral("Ming")),
           qPrintable(family));
  QVERIFY2(family.contains(QStringLiteral("Serif")), qPrintable(family));
}

void ChartRenderTest::codecDecodesAndRefusesGarbage() {
  QtImageCodec codec;
  // A 1 x 1 GIF whose one pixel is black.
  const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0,
                               0xff, 0xff, 0xff, '!', 0xf9, 4, 0, 0, 0, 0, 0, ',', 0, 0, 0, 0,
                               1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
  const Image img = codec.decode(Bytes(std::begin(gif), std::end(gif)));
  QCOMPARE(img.width, 1);
  QCOMPARE(img.height, 1);
  QCOMPARE(img.at(0, 0), 0xFF000000u);
  // Bytes that are not a picture and empty input both decode to an empty image instead of failing.
  QVERIFY(codec.decode(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}).empty());
  QVERIFY(codec.decode(Bytes{}).empty());
  // Encoding to PNG and decoding again must give back exactly the same pixel vector.
  const Bytes png = codec.encodePng(img);
  QCOMPARE(codec.decode(png).pixels, img.pixels);

  // An empty picture draws as white and nothing fails.
  QImage target(20, 20, QImage::Format_RGB32);
  // The target starts black, so a white pixel proves the surface painted there.
  target.fill(Qt::black);
  QPainter p(&target);
  QtPainterSurface s(p);
  // The empty picture covers 0..9 by 0..9 and the empty region covers 10..18 by 0..14, so (5,5)
  // and (12,12) turn white while (5,15) lies in neither and stays black.
  s.drawImage(Image{}, 0, 0, 10, 10);
  s.copyImageRegion(Image{}, 0, 0, 9, 15, 10, 0);
  p.end();
  QCOMPARE(target.pixel(5, 5), qRgb(255, 255, 255));
  QCOMPARE(target.pixel(12, 12), qRgb(255, 255, 255));
  QCOMPARE(target.pixel(5, 15), qRgb(0, 0, 0));
}

void ChartRenderTest::realisticPageRenders() {
  test::ScratchProject scratch;
  QVERIFY(scratch.open());
  ProjectDatabase& project = scratch.project;
  SqlDatabase& db = project.db();
  // One hole with a scale of 100 and a final depth of 20 m; the rows below all refer to it by its
  // number.
  QVERIFY(db.execute(
      "INSERT INTO 桩号孔号表 (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 设计桩径, 桩顶标高, "
      "开孔日期, 终孔日期, 比例, 检测, 校对, 终孔深度, SX, YS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {"ZK1-1#", "滨江花园二期桩基础工程", "某市建设工程质量检测中心", 9.0f, "C30", "1.20", 12.35f,
       "2008年03月05日", "2008年03月06日", 100, "王工", "李工", 20.0f, 1, 2}));
  // Each layer has a number, a bottom depth, a description, a recovery figure, a pattern name and
  // a grade; empty strings leave the pattern or grade blank.
  struct L { const char* no; float bottom; const char* text; const char* rec; const char* pat; const char* grade; };
  const L layers[] = {
      {"1", 8.6f, "混凝土：灰白色，连续完整，胶结好，骨料分布均匀，断口吻合，芯样表面光滑，呈长柱状，局部见少量气孔。", "98", "砼", "桩身"},
      {"2", 8.75f, "混凝土：局部见蜂窝麻面。", "95", "砼", "桩身"},
      {"3", 8.9f, "沉渣：灰褐色，松散，含少量碎石。", "90", "沉渣", "沉渣"},
      {"4", 9.2f, "粉细砂：灰黄色，饱和，稍密。", "80", "砂", ""},
      {"5", 10.2f, "强风化泥质粉砂岩：褐红色，岩芯呈碎块状，手捏易碎。", "75", "泥质粉砂岩", "强风化"},
      {"6", 13.5f, "中风化泥质粉砂岩：紫红色，泥质结构，中厚层状构造，岩芯呈短柱状，节理裂隙较发育，锤击声哑。", "92", "泥质粉砂岩", "中风化"},
      {"7", 14.3f, "溶洞：半充填黄褐色黏土。", "40", "", ""},
      {"8", 16.0f, "中风化灰岩：青灰色，隐晶质结构，块状构造，岩芯呈柱状。", "90", "灰岩", "中风化"},
      {"9", 17.5f, "微风化灰岩：青灰色，岩质坚硬。", "95", "灰岩", "微风化"},
      {"10", 20.0f, "微风化灰岩：青灰色，完整，岩芯呈长柱状。\r\n终孔。", "98", "灰岩", "微风化"},
  };
  // The layers are inserted in depth order, and the last description carries a CR LF line break.
  for (const L& l : layers)
    QVERIFY(db.execute("INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号) "
                       "VALUES (?,?,?,?,?,?,'ZK1-1#')",
                       {l.no, l.bottom, l.text, l.rec, l.pat, l.grade}));
  struct S { const char* type; float top, bottom; const char* no; double strength; int blows; };
  // The penetration-test row carries only a blow count of 12, with no sample number and zero
  // strength.
  const S samples[] = {{"砼样", 1.0f, 1.15f, "1-1", 38.6, 0},  {"砼样", 4.2f, 4.35f, "1-2", 35.2, 0},
                       {"砼样", 7.9f, 8.05f, "1-3", 33.0, 0},  {"砼样", 8.1f, 8.25f, "1-4", 31.7, 0},
                       {"标贯", 8.9f, 9.2f, "", 0, 12},        {"岩样", 11.0f, 11.12f, "2-1", 12.3, 0},
                       {"岩样", 15.0f, 15.12f, "3-1", 45.8, 0}};
  for (const S& s : samples)
    QVERIFY(db.execute("INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 实测击数) "
                       "VALUES ('ZK1-1#',?,?,?,?,?,?)",
                       {s.type, s.top, s.bottom, s.no, s.strength, s.blows}));
  // The id is read from the hole table when the last insert reported a row id, and is 0 otherwise.
  const auto id = db.lastInsertRowId() ? db.scalarInteger("select id from 桩号孔号表") : 0;

  TestPatterns patterns;
  QtImageCodec codec;
  int page = 1;
  ChartPage result;
  const QImage image =
      renderChartImage(ChartContext{project, id, page, &patterns, &codec, true}, 1, &result);
  // The page is 840 by 1188, and the label says this hole spans two pages and the file has two in
  // all.
  QCOMPARE(image.size(), QSize(840, 1188));
  QCOMPARE(QString::fromStdString(result.pageLabel), QString::fromUtf8("第1页(本孔1/2)，共2页"));
  // The concrete hatch is tiled down the column: dark pixels in its upper and lower part.
  auto darkIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  // Both bands lie in the pattern column within the concrete layers, which end at 8.75 m, so dark
  // pixels in each show that the tile repeats and is not drawn once.
  QVERIFY(darkIn(262, 310, 323, 360) > 20);
  QVERIFY(darkIn(262, 560, 323, 620) > 20);
  // The title is written in the header.
  QVERIFY(darkIn(118, 89, 761, 129) > 500);
  // Nothing is drawn outside the page's right margin.
  QCOMPARE(darkIn(770, 300, 840, 1040), 0);
  project.closeProject();
}

// The print preview replays its pages after the job that painted them is over and its
// pictures are gone (their memory reused): it must show what was painted.
void ChartRenderTest::thePreviewShowsPicturesFreedAfterPainting() {
  QPrinter printer;
  // At 72 dots per inch the page in device pixels stays small enough for the preview to render
  // quickly.
  printer.setResolution(72);
  QPrintPreviewWidget preview(&printer);
  preview.resize(300, 400);
  // After painting, both source images are overwritten with green, so any green in the grab means
  // the preview drew from memory that was changed after the job ended.
  connect(&preview, &QPrintPreviewWidget::paintRequested, [](QPrinter* device) {
    Image red{2, 2, std::vector<std::uint32_t>(4, 0xFFFF0000u)};
    Image tile = red;
    QPainter p(device);
    QtPainterSurface s(p);
    const QRect page = device->pageLayout().paintRectPixels(device->resolution());
    s.drawImage(red, 0, 0, page.width(), page.height() / 2);
    // Only whole 2 by 2 tiles that fit inside the page are copied over the lower half.
    for (int y = page.height() / 2; y + 2 <= page.height(); y += 2)
      for (int x = 0; x + 2 <= page.width(); x += 2) s.copyImageRegion(tile, 0, 0, 2, 2, x, y);
    p.end();
    for (Image* img : {&red, &tile}) std::fill(img->pixels.begin(), img->pixels.end(), 0xFF00FF00u);
  });
  preview.fitInView();
  preview.show();
  QVERIFY(QTest::qWaitForWindowExposed(&preview));
  const QImage shown = preview.grab().toImage();
  int red = 0, green = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb c = shown.pixel(x, y);
      // Strongly red and strongly green pixels are counted separately; the preview's grey frame
      // falls in neither count.
      if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) ++red;
      if (qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80) ++green;
    }
  QVERIFY2(red > 1000, qPrintable(QString::number(red)));
  QCOMPARE(green, 0);
}

// QTEST_MAIN creates the full application object that the preview widget and font resolution need.
QTEST_MAIN(ChartRenderTest)
#include "chart_render_test.moc"
