// The log pages of the written report: the part of the sheet a picture shows holds every
// mark the print code makes, the files decode to exactly the page's black and white, and
// the pictures come back in the order the pages were added although they are packed on
// other threads.
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "chart/chart_data_reader.h"
#include "chart/print_job.h"
#include "patterns/pattern_library.h"
#include "qt_test_support.h"
#include "records/hole_order.h"
#include "store/project_database.h"
#include "ui/qt_image_codec.h"
#include "ui/report_pictures.h"
#include "ui/sheet_printing.h"
#ifndef Q_MOC_RUN
#include "app/core/demo_project.h"
#endif

using namespace corvane;

namespace {

QImage decode(const std::string& file) {
  QByteArray bytes(file.data(), static_cast<qsizetype>(file.size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The page as black and white: darker than mid grey is black.
QImage bilevel(const QImage& page) {
  QImage out = page.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) row[x] = qGray(row[x]) < 128 ? 0xFF000000u : 0xFFFFFFFFu;
  }
  return out;
}

}  // namespace

class ReportPicturesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void thePictureAreaHoldsEverythingTheSheetDraws();
  void filesDecodeToThePage();
  void picturesComeBackInOrder();

 private:
  QTemporaryDir dir_;
  test::ScriptedAnswers prompt_{Answer::Ok};
  std::unique_ptr<ProjectDatabase> project_;
  std::unique_ptr<PatternLibrary> patterns_;
  QtImageCodec codec_;
  std::vector<LogHole> holes_;
};

void ReportPicturesTest::initTestCase() {
  project_ = std::make_unique<ProjectDatabase>(prompt_);
  std::string error;
  QVERIFY(makeDemoProject(dir_.filePath("demo.gcs").toStdString(), project_->prompt(), error));
  QCOMPARE(project_->openFile(dir_.filePath("demo.gcs").toStdString(), Access::ReadOnly), OpenError::None);
  HoleOrder order;
  QVERIFY(order.refresh(*project_));
  std::vector<PrintedHole> printed;
  QCOMPARE(preparePrint(*project_, order.numbers(), printed), PrintPreparation::Ready);
  std::vector<std::int64_t> ids;
  for (const PrintedHole& h : printed) ids.push_back(h.id);
  std::vector<ChartPageData> data;
  ChartDataReader reader(project_->db());
  QVERIFY(reader.read(ids, data));
  for (std::size_t i = 0; i < data.size(); ++i) holes_.push_back({std::move(data[i]), printed[i].pages});
  patterns_ = std::make_unique<PatternLibrary>(PatternPaths::standard(CORVANE_BIN_DIR));
  QVERIFY(patterns_->loadPatternLibrary());
}

void ReportPicturesTest::thePictureAreaHoldsEverythingTheSheetDraws() {
  // Every page of the example, with both page numbers printed (they stand furthest out),
  // painted on a whole A4 sheet: nothing dark lies outside the picture's area.
  PageNumbering numbering = pageNumberingFrom("3", "1000", "20");
  ChartImages images(patterns_.get(), &codec_);
  constexpr double kScale = 0.5;  // pixels a sheet unit (127 dpi)
  const LogPictureArea& a = kLogPictureArea;
  const QRect area(static_cast<int>(a.left * kScale), static_cast<int>(a.top * kScale),
                   static_cast<int>(a.width * kScale), static_cast<int>(a.height * kScale));
  int pages = 0;
  for (const LogHole& h : holes_)
    for (int p = 1; p <= h.pages; ++p, ++pages) {
      QImage sheet(static_cast<int>(kSheetWidth * kScale), static_cast<int>(kSheetHeight * kScale),
                   QImage::Format_RGB32);
      sheet.fill(Qt::white);
      QPainter painter(&sheet);
      painter.scale(kScale, kScale);
      paintSheet(painter, h.data, p, images, numbering);
      painter.end();
      QRect ink;
      for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
          if (qGray(sheet.pixel(x, y)) < 200) ink |= QRect(x, y, 1, 1);
      QVERIFY2(area.contains(ink), qPrintable(QString("%1 page %2: ink %3,%4 %5x%6")
                                                  .arg(QString::fromStdString(h.data.hole.孔号))
                                                  .arg(p)
                                                  .arg(ink.x())
                                                  .arg(ink.y())
                                                  .arg(ink.width())
                                                  .arg(ink.height())));
    }
  QVERIFY(pages > 20);
}

void ReportPicturesTest::filesDecodeToThePage() {
  ChartImages images(patterns_.get(), &codec_);
  const QImage page = renderLogPicture(holes_.front().data, 1, images, {});
  // 300 pixels an inch over the area.
  QCOMPARE(page.width(), static_cast<int>(kLogPictureArea.width * 300 / 254.0 + 0.5));
  QCOMPARE(page.height(), static_cast<int>(kLogPictureArea.height * 300 / 254.0 + 0.5));
  const QImage expected = bilevel(page);
  for (LogPictureFormat format : {LogPictureFormat::Compact, LogPictureFormat::Png}) {
    const std::string file = encodeLogPicture(page, format);
    QCOMPARE(file.rfind(format == LogPictureFormat::Png ? "\x89PNG" : "II*", 0), 0u);
    const QImage back = decode(file);
    QCOMPARE(back.size(), page.size());
    QVERIFY(back == expected);
    // A log page of the document stays small: the goal is 60 KB.
    if (format == LogPictureFormat::Compact)
      QVERIFY2(file.size() < 60 * 1024, qPrintable(QString::number(file.size())));
  }
  // A page with a colour keeps it.
  QImage coloured = page.copy();
  coloured.setPixel(10, 10, qRgb(0, 0, 255));
  const QImage back = decode(encodeLogPicture(coloured));
  QCOMPARE(back.pixel(10, 10), qRgb(0, 0, 255));
  QVERIFY(back == coloured);
}

void ReportPicturesTest::picturesComeBackInOrder() {
  SheetPictureMaker maker(patterns_.get(), &codec_);
  maker.setFormat(LogPictureFormat::Compact);
  std::vector<std::pair<const LogHole*, int>> pages;
  for (const LogHole& h : holes_)
    for (int p = 1; p <= h.pages && pages.size() < 8; ++p) pages.emplace_back(&h, p);
  for (const auto& [hole, p] : pages) QVERIFY(maker.add(hole->data, p, {}));
  std::vector<std::string> files;
  std::string error;
  QVERIFY(maker.finish(files, error));
  QCOMPARE(files.size(), pages.size());
  ChartImages images(patterns_.get(), &codec_);
  for (std::size_t i = 0; i < pages.size(); ++i)
    QVERIFY(decode(files[i]) ==
            bilevel(renderLogPicture(pages[i].first->data, pages[i].second, images, {})));
}

QTEST_MAIN(ReportPicturesTest)
#include "report_pictures_test.moc"
