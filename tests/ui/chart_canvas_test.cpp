// The page canvas of the main window shows the same page as the image export: the
// captions of the header (the narrow columns write one character a row) must come out
// alike on the screen buffer, on the painted widget and on the exported image.
#include <QTemporaryDir>
#include <QtTest>

#include "chart/chart_layout.h"
#include "chart/chart_page.h"
#include "qt_test_support.h"
#include "store/project_database.h"
#include "ui/chart_canvas.h"
#include "ui/chart_render.h"
#include "ui/qt_painter_surface.h"

using namespace corvane;

namespace {

// Pixels of the area whose grey level differs by more than a quarter of the scale.
int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
  return n;
}

}  // namespace

class ChartCanvasTest : public QObject {
  Q_OBJECT
 private slots:
  void canvasShowsThePageAsTheImageExport();
  void cachedTextsFollowTheDevicePixelRatio();
};

void ChartCanvasTest::cachedTextsFollowTheDevicePixelRatio() {
  // A page buffer for a high-density screen: twice the pixels, painted in page units.
  // Texts from cached masks must land where the toolkit draws them, at the same size.
  auto draw = [](GlyphMaskCache* glyphs) {
    QImage img(400, 240, QImage::Format_RGB32);
    img.setDevicePixelRatio(2);
    img.fill(Qt::white);
    QPainter p(&img);
    QtPainterSurface s(p, glyphs);
    s.drawLine(0, 50, 200, 50);
    s.setFontHeight(14, false);
    for (int i = 0; i < 4; ++i) s.writeAt(10, 55 + 14 * i, "分层序号");
    p.end();
    return img;
  };
  // The toolkit draws the glyphs of the page-unit size scaled up, the masks are made at
  // the pixel size: the shapes differ a little, their place and extent must not.
  auto ink = [](const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128 && y > 101) r = r.united(QRect(x, y, 1, 1));
    return r;
  };
  GlyphMaskCache cache;
  const QRect plain = ink(draw(nullptr));
  const QRect cached = ink(draw(&cache));
  QVERIFY(cache.size() > 0);
  QVERIFY2(std::abs(plain.left() - cached.left()) <= 2 && std::abs(plain.top() - cached.top()) <= 2 &&
               std::abs(plain.right() - cached.right()) <= 3 &&
               std::abs(plain.bottom() - cached.bottom()) <= 2,
           qPrintable(QStringLiteral("toolkit %1,%2 %3x%4, masks %5,%6 %7x%8")
                          .arg(plain.x()).arg(plain.y()).arg(plain.width()).arg(plain.height())
                          .arg(cached.x()).arg(cached.y()).arg(cached.width()).arg(cached.height())));
}

void ChartCanvasTest::canvasShowsThePageAsTheImageExport() {
  test::ScratchProject scratch;
  QVERIFY(scratch.open());
  ProjectDatabase& project = scratch.project;
  SqlDatabase& db = project.db();
  QVERIFY(db.execute("INSERT INTO 桩号孔号表 (孔号, 工程名称, 检测单位, 施工桩长, 设计强度, 比例, 终孔深度) "
                     "VALUES (?,?,?,?,?,?,?)",
                     {"ZK1", "某大桥桩基础工程", "某市建设工程质量检测中心", 8.5f, "C30", 100, 12.3f}));
  QVERIFY(db.execute("INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 孔号) VALUES (?,?,?,?,'ZK1')",
                     {"1", 8.5f, "混凝土芯样连续、完整，表面光滑，胶结好。", "98"}));
  QVERIFY(db.execute("INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 孔号) VALUES (?,?,?,?,'ZK1')",
                     {"2", 12.3f, "中风化砂岩：灰白色，中细粒结构。", "95"}));
  const std::int64_t id = db.scalarInteger("select id from 桩号孔号表");

  int page = 1;
  const ChartContext screen{project, id, page, nullptr, nullptr, false};
  const QImage reference = renderChartImage(screen, 1);

  ChartCanvas canvas;
  canvas.show();
  QVERIFY(QTest::qWaitForWindowExposed(&canvas));
  // Redrawn more than once, as every edit does: the second redraw serves its texts from
  // the masks the first one kept.
  for (int round = 0; round < 2; ++round) {
    QVERIFY(canvas.redraw(screen).drawn);
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), reference.size());
    for (const TextBox& box : headerBoxes()) {
      if (box.kind != BoxKind::Caption) continue;
      const QRect area(box.x, box.y, box.width, box.height);
      const int inBuffer = differingPixels(canvas.image(), reference, area);
      const int onWidget = differingPixels(shown, reference, area);
      const int tolerance = box.width * box.height / 100;
      QVERIFY2(inBuffer <= tolerance && onWidget <= tolerance,
               qPrintable(QStringLiteral("%1 round %2: %3 / %4 pixels differ")
                              .arg(QString::fromStdString(box.name))
                              .arg(round)
                              .arg(inBuffer)
                              .arg(onWidget)));
    }
  }
}

QTEST_MAIN(ChartCanvasTest)
#include "chart_canvas_test.moc"
