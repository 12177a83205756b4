// The picker window over a small store and over the store the build delivers.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <QToolTip>
#include <map>
#include <set>

#include "common/app_settings.h"
#include "gui/patterns/pattern_image.h"
#include "gui/patterns/pattern_picker.h"
#include "patterns/pattern_library.h"
#include "patterns/picker_layout.h"
#include "qt_test_support.h"
#include "store/sql_database.h"
#include "ui/qt_text.h"

using namespace corvane;

namespace {

// Solid 16-pixel pictures keep the store small.
QByteArray pngOf(QColor colour) { return test::solidPng(colour, 16); }

// A store of n rows named n1..nN with black pictures, except the ones given.
QString makeStore(const QTemporaryDir& dir, int n, const std::map<int, QByteArray>& special = {}) {
  const QString path = dir.filePath(QStringLiteral("YXHW.DLL"));
  SqlDatabase db;
  if (!db.open(ss(path), patternStoreKey(), OpenMode::CreateIfMissing) ||
      !db.execute("CREATE TABLE 花纹表 (id INTEGER PRIMARY KEY AUTOINCREMENT, 岩性定名 TEXT, 花纹 BLOB)"))
    return {};
  const QByteArray black = pngOf(Qt::black);
  for (int i = 1; i <= n; ++i) {
    // Rows without a special picture get the shared black one.
    const QByteArray img = special.count(i) ? special.at(i) : black;
    if (!db.execute("INSERT INTO 花纹表 (岩性定名, 花纹) VALUES (?1, ?2)",
                    {"n" + std::to_string(i), BindValue::blob(Bytes(img.begin(), img.end()))}))
      return {};
  }
  return path;
}

// A point 32 pixels right of and below the cell's origin from picker::cellOrigin, used as a point
// inside that cell.
QPoint cellCentre(int index) {
  const picker::Point o = picker::cellOrigin(index);
  return {o.x + 32, o.y + 32};
}

// Sends a wheel event at (5, 5) straight to the widget with angleDelta (0, angle); 120 is one
// notch in Qt's convention, positive away from the user.
void wheel(QWidget* w, int angle) {
  QWheelEvent e(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, angle),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// Each of these names must appear exactly once in the delivered store.
const char* const kRequiredNames[] = {
    "混凝土", "沉渣", "素填土", "杂填土", "冲填土", "耕土", "淤泥", "淤泥质土", "黏土",
    "粘土", "粉质黏土", "粉质粘土", "粉土", "粉砂", "细砂", "中砂", "粗砂", "砾砂",
    "粉细砂", "中粗砂", "圆砾", "角砾", "卵石", "碎石", "漂石", "块石", "红黏土",
    "残积土", "泥岩", "砂岩", "粉砂岩", "泥质粉砂岩", "细砂岩", "砾岩", "页岩", "灰岩",
    "石灰岩", "白云岩", "泥灰岩", "花岗岩", "片麻岩", "片岩", "板岩", "千枚岩", "石英岩",
    "大理岩", "玄武岩", "安山岩", "凝灰岩", "闪长岩", "辉绿岩", "溶洞"};

// CORVANE_BIN_DIR is a string literal macro joined with the file names at compile time; no user
// store or other folders are given.
PatternPaths deliveredPaths() {
  PatternPaths p;
  p.programStore = CORVANE_BIN_DIR "/YXHW.DLL";
  p.symbolFolders = {CORVANE_BIN_DIR "/岩性花纹"};
  return p;
}

}  // namespace

class PatternPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutOfSeventeen() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir, 17)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    // Opening on "n9" frames cell 9.
    PatternPicker w(lib, "n9");
    QCOMPARE(w.windowTitle(), QStringLiteral("岩土花纹"));
    QCOMPARE(w.size(), QSize(575, 350));
    QCOMPARE(w.canvas()->height(), 212);
    QCOMPARE(w.canvas()->width(), 557);
    QCOMPARE(w.canvas()->framedCell(), 9);
    QCOMPARE(w.scrollBar()->objectName(), QStringLiteral("ZXGDT"));
    QCOMPARE(w.scrollBar()->geometry(), QRect(557, 0, 18, 350));
    // The scroll bar runs from 1 to 100 whatever the number of cells.
    QCOMPARE(w.scrollBar()->minimum(), 1);
    QCOMPARE(w.scrollBar()->maximum(), 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The scroll bar takes the focus, so key presses such as Enter and Escape reach it.
    QCOMPARE(QApplication::focusWidget(), w.scrollBar());
    // A grid that fits stays at the top whatever the scroll bar says.
    w.setScrollPosition(100);
    QCOMPARE(w.canvas()->y(), 0);

    // The frame is blue around the framed cell; cell 17 is drawn, cell 18 is not.
    const QImage shot = w.canvas()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(3, 72 + 30)), QColor(0, 0, 255));  // left frame line of cell 9
    QCOMPARE(QColor(shot.pixel(5 + 30, 143 + 30)), QColor(Qt::black));
    QVERIFY(QColor(shot.pixel(74 + 30, 143 + 30)) != QColor(Qt::black));
  }

  void pressFramesAndDoubleClickPicks() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir, 17)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    PatternPicker w(lib, "n2");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A single click frames cell 11 and records the previous frame, cell 2, which is then drawn
    // grey; nothing is picked yet.
    QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, cellCentre(11));
    QCOMPARE(w.canvas()->framedCell(), 11);
    QCOMPARE(w.canvas()->earlierFrames(), std::vector<int>{2});
    const QImage shot = w.canvas()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(cellCentre(2).x(), 3)), QColor(192, 192, 192));  // old frame, grey
    QCOMPARE(QColor(shot.pixel(cellCentre(11).x(), 74 - 2)), QColor(0, 0, 255));
    QVERIFY(!w.pickedName());
    // A click between cells frames nothing new.
    QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, QPoint(71, 30));
    QCOMPARE(w.canvas()->framedCell(), 11);

    // A double click on cell 17 picks its name and accepts the dialog.
    QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, cellCentre(17));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.pickedName(), std::optional<std::string>("n17"));
  }

  void enterPicksTheFramedCellAndEscapePicksNothing() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir, 5)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    {
      // Each picker lives in its own block, so the first is destroyed before the second is built.
      PatternPicker w(lib, "n4");
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      // Sent to the scroll bar, the widget with the focus.
      QTest::keyClick(w.scrollBar(), Qt::Key_Return);
      QCOMPARE(w.pickedName(), std::optional<std::string>("n4"));
    }
    {
      PatternPicker w(lib, "n4");
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QTest::keyClick(w.scrollBar(), Qt::Key_Escape);
      QCOMPARE(w.result(), int(QDialog::Rejected));
      QVERIFY(!w.pickedName());
    }
  }

  void toolTipShowsTheName() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir, 3)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    // An empty name frames no cell, reported as 0.
    PatternPicker w(lib, "");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.canvas()->framedCell(), 0);
    // The tooltip request is sent straight to the canvas at the centre of cell 3.
    QHelpEvent help(QEvent::ToolTip, cellCentre(3), w.canvas()->mapToGlobal(cellCentre(3)));
    QApplication::sendEvent(w.canvas(), &help);
    // QTRY_VERIFY keeps polling, since the tooltip shows up through the event loop.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("n3"));
    // Black text on pale yellow.
    QWidget* tip = nullptr;
    // Qt's tooltip window has the class name QTipLabel; the visible one is searched among the
    // top-level widgets.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->inherits("QTipLabel") && t->isVisible()) tip = t;
    QVERIFY(tip);
    const QImage shot = tip->grab().toImage();
    // Sampled near the right edge at mid height, away from the text.
    QCOMPARE(QColor(shot.pixel(shot.width() - 3, shot.height() / 2)), QColor(255, 255, 191));
  }

  void scrollBarAndWheel() {
    QTemporaryDir dir;
    PatternLibrary lib(PatternPaths{ss(makeStore(dir, 128)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    PatternPicker w(lib, "n1");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // 128 cells give a canvas 1109 pixels high, taller than the window.
    QCOMPARE(w.canvas()->height(), 1109);
    QCOMPARE(w.scrollBar()->value(), 1);
    QCOMPARE(w.canvas()->y(), 0);
    w.setScrollPosition(100);
    // At 100 the canvas's bottom meets the window's bottom.
    QCOMPARE(w.canvas()->y() + w.canvas()->height(), w.height());  // bottom row at the bottom
    // Away from the user: up by 5 a notch; towards: down, never past 100 nor below 1.
    wheel(w.scrollBar(), 120);
    QCOMPARE(w.scrollBar()->value(), 95);
    // The canvas offset is value times the overflow over 100, in whole pixels: 95 * (1109 - 350) /
    // 100 = 72105 / 100 = 721, so y is -721.
    QCOMPARE(w.canvas()->y(), -(95 * (1109 - 350) / 100));
    // Three notches towards the user would reach 110, held at 100.
    wheel(w.scrollBar(), -360);
    QCOMPARE(w.scrollBar()->value(), 100);
    // Thirty notches away, sent to the canvas rather than the scroll bar, bring the value to 1 and
    // the canvas back to the top.
    wheel(w.canvas(), 120 * 30);
    QCOMPARE(w.scrollBar()->value(), 1);
    QCOMPARE(w.canvas()->y(), 0);
    // Half notches add up.
    wheel(w.scrollBar(), -60);
    QCOMPARE(w.scrollBar()->value(), 1);
    wheel(w.scrollBar(), -60);
    QCOMPARE(w.scrollBar()->value(), 6);
  }

  void undecodablePicturesDrawWhite() {
    QTemporaryDir dir;
    // A GIF signature and width followed by garbage: the literal is split so that the "b"
    // is not read as a further hex digit of the zero byte.
    static const char brokenBytes[] = "GIF89a\x05\x00" "broken";
    // sizeof counts the closing NUL, which the minus 1 leaves out: 14 bytes, with the zero at
    // index 7.
    const QByteArray brokenGif(brokenBytes, sizeof brokenBytes - 1);
    QCOMPARE(brokenGif.size(), 14);
    QCOMPARE(brokenGif.at(7), '\0');
    // Row 1 holds text, row 2 nothing, row 3 the broken GIF; row 4 keeps the black picture for
    // comparison.
    const std::map<int, QByteArray> special = {{1, QByteArray("this is not a picture")},
                                               {2, QByteArray()},
                                               {3, brokenGif}};
    PatternLibrary lib(PatternPaths{ss(makeStore(dir, 4, special)), {}, {}, {}});
    QVERIFY(lib.loadPatternLibrary());
    PatternPicker w(lib, "");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage shot = w.canvas()->grab().toImage();
    for (int i = 1; i <= 3; ++i) QCOMPARE(QColor(shot.pixel(cellCentre(i))), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(cellCentre(4))), QColor(Qt::black));
    // Even for a single undecodable byte, patternPicture returns a picture of the size asked for.
    QCOMPARE(patternPicture(Bytes{'x'}, 9, 15).size(), QSize(9, 15));
  }

  void emptyLibraryShowsNoCells() {
    // The store does not exist, so loading fails and the picker has no cells; a name given to it
    // frames nothing.
    PatternLibrary lib(PatternPaths{"/nonexistent/YXHW.DLL", {}, {}, {}});
    QVERIFY(!lib.loadPatternLibrary());
    PatternPicker w(lib, "黏土");
    QCOMPARE(w.canvas()->cellCount(), 0);
    QCOMPARE(w.canvas()->framedCell(), 0);
  }

  // The store the build delivers: 128 rows, ids 1..128, every picture decodes, each
  // required name exactly once.
  void deliveredStore() {
    PatternLibrary lib(deliveredPaths());
    QVERIFY2(lib.loadPatternLibrary(), "the build did not deliver YXHW.DLL beside the program");
    QCOMPARE(lib.entries().size(), size_t(128));
    for (std::size_t i = 0; i < lib.entries().size(); ++i) {
      const PatternEntry& e = lib.entries()[i];
      // Ids run from 1 without gaps.
      QCOMPARE(e.id, std::int64_t(i + 1));
      const Bytes bytes = lib.imageById(e.id);
      QImage img;
      QVERIFY2(img.loadFromData(bytes.data(), int(bytes.size())), e.name.c_str());
      // Square, between 64 and 128 pixels a side.
      QVERIFY(img.width() >= 64 && img.width() <= 128 && img.height() == img.width());
      // Black on white, with both present.
      int black = 0, white = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const QRgb p = img.pixel(x, y);
          if (p == qRgb(0, 0, 0)) ++black;
          else if (p == qRgb(255, 255, 255)) ++white;
        }
      // Every pixel is pure black or pure white.
      QCOMPARE(black + white, img.width() * img.height());
      QVERIFY2(black > 0 && white > 0, e.name.c_str());
    }
    std::map<std::string, int> count;
    for (const auto& n : lib.names()) ++count[n];
    // count[n] adds a missing name with 0, which fails this check.
    for (const char* n : kRequiredNames) QVERIFY2(count[n] == 1, n);
    // The required names are all in the map by now, so 128 keys means 128 different names.
    QCOMPARE(count.size(), size_t(128));  // no name twice

    // Pictures of different lithologies differ.
    std::map<Bytes, std::string> seen;
    const std::set<std::pair<std::string, std::string>> synonyms = {
        {"黏土", "粘土"}, {"粉质黏土", "粉质粘土"}, {"红黏土", "红粘土"}, {"灰岩", "石灰岩"}};
    for (const auto& e : lib.entries()) {
      const Bytes b = lib.imageById(e.id);
      auto [it, fresh] = seen.emplace(b, e.name);
      if (!fresh) QVERIFY2(synonyms.count({it->second, e.name}), (it->second + " = " + e.name).c_str());
    }

    saveDeliveredPicker(lib);
  }

  void deliveredWeatheringSymbols() {
    PatternLibrary lib(deliveredPaths());
    std::set<QByteArray> marks;
    const QString folder = qEnvironmentVariable("CORVANE_SAVE_PICTURES");
    // One 100-pixel column per grade, on a grey sheet.
    QImage sheet(5 * 100, 160, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    int column = 0;
    for (const char* grade : {"全风化", "强风化", "中风化", "微风化", "未风化"}) {
      const Bytes bytes = lib.weatheringSymbol(grade);
      // Each symbol starts with the GIF89a signature.
      QVERIFY2(bytes.size() > 6 && std::string(bytes.begin(), bytes.begin() + 6) == "GIF89a", grade);
      QImage img;
      QVERIFY(img.loadFromData(bytes.data(), int(bytes.size()), "GIF"));
      QVERIFY(img.width() >= 9 && img.height() >= 15);
      // The part the log shows: a mark that differs from grade to grade.
      const QImage area = img.copy(0, 0, 9, 15).convertToFormat(QImage::Format_RGB32);
      QByteArray key;
      int black = 0;
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 9; ++x) {
          const bool b = area.pixel(x, y) == qRgb(0, 0, 0);
          black += b;
          key.append(b ? '1' : '0');
        }
      QVERIFY2(black > 0, grade);
      marks.insert(key);
      QPainter p(&sheet);
      // The area is drawn eight times enlarged, with the grade's name below it.
      p.drawImage(QRect(column * 100 + 10, 5, 9 * 8, 15 * 8), area);
      p.drawText(QRect(column * 100, 130, 100, 25), Qt::AlignCenter, QString::fromUtf8(grade));
      ++column;
    }
    QCOMPARE(marks.size(), size_t(5));
    if (!folder.isEmpty()) sheet.save(folder + QStringLiteral("/weathering.png"));
  }

 private:
  // With CORVANE_SAVE_PICTURES=folder the picker over the delivered store is saved there
  // (top and bottom of the grid) for a person to look at.
  void saveDeliveredPicker(const PatternLibrary& lib) {
    const QString folder = qEnvironmentVariable("CORVANE_SAVE_PICTURES");
    if (folder.isEmpty()) return;
    PatternPicker w(lib, "粉砂");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.grab().save(folder + "/picker_top.png");
    w.setScrollPosition(100);
    w.grab().save(folder + "/picker_bottom.png");
    // Labelled sheets of the patterns at full size, 32 to a sheet.
    const int cols = 8, cell = 128, label = 22, perSheet = 32;
    const int count = int(lib.entries().size());
    for (int first = 0; first < count; first += perSheet) {
      // Eight 136-pixel columns and four 158-pixel rows: 1088 by 632 pixels for 32 patterns.
      QImage sheet(cols * (cell + 8), (perSheet / cols) * (cell + label + 8), QImage::Format_RGB32);
      sheet.fill(QColor(200, 200, 200));
      QPainter p(&sheet);
      QFont f = p.font();
      f.setPixelSize(16);
      p.setFont(f);
      for (int i = first; i < std::min(count, first + perSheet); ++i) {
        const int k = i - first;
        // k is the place on the sheet; each cell keeps a 4-pixel margin, and the label sits under
        // the picture.
        const int x = (k % cols) * (cell + 8) + 4, y = (k / cols) * (cell + label + 8) + 4;
        const PatternEntry& e = lib.entries()[std::size_t(i)];
        p.drawImage(QRect(x, y, cell, cell), patternPicture(lib.imageById(e.id), cell, cell));
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + cell, cell, label), Qt::AlignCenter,
                   QString::number(e.id) + QStringLiteral(" ") + qs(e.name));
      }
      // Painting on the sheet is ended before it is saved.
      p.end();
      sheet.save(folder + QStringLiteral("/patterns_%1.png").arg(first / perSheet + 1));
    }
  }
};

QTEST_MAIN(PatternPickerTest)
#include "pattern_picker_test.moc"
