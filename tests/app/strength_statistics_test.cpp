// "抗压强度" and "钻孔整合" from the main window: the statistics view over the chart of the
// example project, the way back to the log, and the pile window around project changes.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/chart_area.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "main_window_test_support.h"
#include "qt_test_support.h"
#include "ui/qt_text.h"
#include "gui/report/pile_grouping_window.h"
#include "gui/patterns/settings_window.h"
#include "gui/report/strength_view.h"
#ifndef Q_MOC_RUN  // moc cannot read the Chinese identifiers of the core headers
#include "app/core/demo_project.h"
#include "report/strength_page.h"
#include "report/strength_statistics.h"
#include "report/tested_piles.h"
#endif

using namespace corvane;

class StrengthStatisticsTest : public QObject {
  Q_OBJECT

 private:
  test::DemoFile demo;

 private slots:
  void initTestCase() {
    const std::string error = demo.make();
    QVERIFY2(error.empty(), error.c_str());
  }

  void piecesOfTheExampleAndBackToTheLog() {
    test::ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.resize(1100, 900);
    w.show();
    QVERIFY(w.lifecycle().openProject(demo.path()));
    StrengthView* view = w.chartArea()->strengthView();
    QVERIFY(!view->isVisible());
    w.commands().toolbarAction(17)->trigger();
    QVERIFY(view->isVisible());
    QCOMPARE(view->scaleBox()->currentText(), QStringLiteral("1:200"));
    QCOMPARE(view->scaleBox()->count(), 7);
    QCOMPARE(view->pileBox()->count(), 8);
    QCOMPARE(view->pileBox()->currentText(), QStringLiteral("1#"));
    QCOMPARE(view->statistics().holes.size(), std::size_t(2));
    QVERIFY(w.chartArea()->scrollBar()->hasFocus() || !w.isActiveWindow());

    // 12#: three holes whose samples meet in depth groups; the averages stand at 668.
    view->pileBox()->setCurrentText(QStringLiteral("12#"));
    const PileStatistics& p = view->statistics();
    QCOMPARE(p.holes.size(), std::size_t(3));
    QVERIFY(std::any_of(p.groups.begin(), p.groups.end(), [](const DepthGroup& g) { return g.count >= 2; }));
    QVERIFY(!p.representative.empty());
    const QImage at200 = view->image();
    // The image shows ink where the averages are written.
    auto inkIn = [](const QImage& img, QRect r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
      return n;
    };
    const int firstY = strength_layout::depthY(p.groups.front().depthSum, 200);
    QVERIFY(inkIn(at200, QRect(668, firstY - 6, 40, 12)) > 0);
    view->scaleBox()->setCurrentText(QStringLiteral("1:100"));
    QVERIFY(view->image() != at200);
    const int firstY100 = strength_layout::depthY(p.groups.front().depthSum, 100);
    QVERIFY(inkIn(view->image(), QRect(668, firstY100 - 6, 40, 12)) > 0);

    const QString shot = qEnvironmentVariable("CORVANE_SCREENSHOT");
    if (!shot.isEmpty()) {
      // The pile at the view's own scale, and its top at the largest scale.
      view->scaleBox()->setCurrentText(QStringLiteral("1:200"));
      QVERIFY(w.grab().save(shot));
      view->scaleBox()->setCurrentText(QStringLiteral("1:50"));
      QVERIFY(w.grab().save(QString(shot).replace(QStringLiteral(".png"), QStringLiteral("-1-50.png"))));
    }

    // A table changed behind the view: the pile is no longer found, the drawing stays.
    PileRow renamed;
    renamed.桩号 = "99#";
    renamed.holes[0] = "2#";
    QVERIFY(saveTestedPiles(w.project(), {renamed}));
    const QImage before = view->image();
    view->pileBox()->setCurrentText(QStringLiteral("2#"));
    QCOMPARE(prompt.last(), std::string("未找到2#钻孔。"));
    QCOMPARE(view->image(), before);

    // "编辑预览" brings the log back.
    w.commands().action(Command::ChartView)->trigger();
    QVERIFY(!view->isVisible());
    QVERIFY(w.chartArea()->page()->isVisible());
  }

  void aDeepPileScrollsAndTheSettingsRedrawIt() {
    test::ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.resize(1100, 900);
    w.show();
    QVERIFY(w.lifecycle().openProject(demo.path()));
    w.commands().action(Command::Strength)->trigger();
    StrengthView* view = w.chartArea()->strengthView();
    view->pileBox()->setCurrentText(QStringLiteral("12#"));
    view->scaleBox()->setCurrentText(QStringLiteral("1:50"));
    // 38.6 m at 1:50: the canvas reaches far below the page, and the scroll bar's end
    // brings its bottom into the view.
    const int height = view->pageHeight();
    QCOMPARE(height, strengthPageHeight(view->statistics(), 50));
    QVERIFY2(height > 3000, qPrintable(QString::number(height)));
    QCOMPARE(view->height(), height);
    ChartArea* area = w.chartArea();
    area->scrollBar()->setValue(area->scrollBar()->maximum());
    const int bottom = view->mapTo(area, QPoint(0, view->height())).y();
    QVERIFY2(bottom <= area->height() && bottom > area->height() - 60, qPrintable(QString::number(bottom)));
    area->scrollBar()->setValue(0);
    QVERIFY(view->mapTo(area, QPoint(0, 0)).y() > 0);
    // Back at 1:600 the canvas is the page's size again.
    view->scaleBox()->setCurrentText(QStringLiteral("1:600"));
    QCOMPARE(view->pageHeight(), 1188);
    view->scaleBox()->setCurrentText(QStringLiteral("1:200"));

    // The settings window changes 取样差距: the open view shows the new groups at once.
    const std::size_t groups = view->statistics().groups.size();
    QTimer::singleShot(0, [] {
      auto* s = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
      if (!s) return;
      s->findChild<QLineEdit*>(QStringLiteral("XC"))->setText(QStringLiteral("0.00"));
      s->findChild<QPushButton*>(QStringLiteral("AN1"))->click();
      if (s->isVisible()) s->reject();
    });
    w.commands().action(Command::Settings)->trigger();
    QCOMPARE(w.project().setting("取样差距"), std::string("0.00"));
    QVERIFY2(view->statistics().groups.size() > groups,
             qPrintable(QString("%1 -> %2").arg(groups).arg(view->statistics().groups.size())));
    QCOMPARE(view->pileBox()->currentText(), QStringLiteral("12#"));
  }

  void unsetPilesOpenThePileWindowWhichIsSettledBeforeANewProject() {
    test::ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    test::newProjectWithHole(w, prompt, ss(demo.folderFile(QStringLiteral("new.gcs"))));
    w.commands().action(Command::Strength)->trigger();
    QCOMPARE(prompt.last(), std::string("请先把全部钻孔划归相应桩号。"));
    PileGroupingWindow* piles = w.pileGrouping();
    QVERIFY(piles && piles->isVisible());
    QCOMPARE(piles->list()->topLevelItemCount(), 1);
    QCOMPARE(piles->list()->topLevelItem(0)->text(1), QStringLiteral("ZK1"));

    // An unsaved grouping is asked about before the project changes; Cancel keeps both.
    piles->list()->topLevelItem(0)->setSelected(true);
    piles->setPileNumberSource([](const std::string&) { return std::optional<std::string>("1#"); });
    piles->mergeButton()->click();
    prompt.answers = {Answer::Cancel};
    const std::string path = w.project().path();
    const std::size_t fileRequests = prompt.requests.size();
    w.commands().action(Command::NewProject)->trigger();
    QCOMPARE(prompt.last(), std::string("钻孔整合已修改，是否保存？"));
    QVERIFY(piles->isVisible());
    QCOMPARE(prompt.requests.size(), fileRequests);
    QCOMPARE(w.project().path(), path);

    // Yes saves it into this project before anything else happens; the window is gone.
    // (Cancel then keeps the project when asked about its unsaved changes.)
    prompt.answers = {Answer::Yes, Answer::Cancel};
    w.commands().action(Command::NewProject)->trigger();
    QTRY_VERIFY(!w.pileGrouping());
    QCOMPARE(w.project().path(), path);  // no file was chosen for the new project
    const auto rows = loadTestedPiles(w.project());
    QVERIFY(rows && rows->size() == 1);
    QCOMPARE(rows->front().桩号, std::string("1#"));
  }
};

QTEST_MAIN(StrengthStatisticsTest)
#include "strength_statistics_test.moc"
