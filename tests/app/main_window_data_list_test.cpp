// The main window's data list view over the example project: "数据列表" and toolbar 15,
// switching from and back to the other views, "数据检索", and (with
// CORVANE_SCREENSHOT_DIR set) pictures of the view with both tabs for a person to look at.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "app/commands.h"
#include "app/hole_navigator.h"
#include "app/main_window.h"
#include "gui/shared/hole_selection_dialog.h"
#include "main_window_test_support.h"
#include "qt_test_support.h"
#include "records/data_lists.h"
#include "gui/records/data_list_view.h"
#include "gui/records/hole_list_view.h"
#ifndef Q_MOC_RUN  // the meta-object compiler does not read identifiers in Chinese
#include "records/current_hole.h"
#include "app/core/demo_project.h"
#endif

using namespace corvane;

class MainWindowDataListTest : public QObject {
  Q_OBJECT

 private:
  test::ScriptedAnswers prompt{Answer::No};
  test::DemoFile demo;

  // The example project opened in a window, the hole dialog closed.
  void open(MainWindow& w) {
    QVERIFY(w.lifecycle().openProject(demo.path()));
    if (auto* d = w.navigator().selectionDialog()) d->close();
  }

 private slots:
  void initTestCase() {
    const std::string error = demo.make();
    QVERIFY2(error.empty(), error.c_str());
  }

  void theViewComesAndGoesWithTheOtherViews() {
    MainWindow w(&prompt);
    w.resize(1100, 800);
    w.show();
    QAction* dataList = w.commands().action(Command::DataList);
    QVERIFY(!dataList->isEnabled());
    QVERIFY(!w.commands().toolbarAction(15)->isEnabled());
    open(w);
    QVERIFY(dataList->isEnabled());
    QCOMPARE(w.commands().toolbarAction(15), dataList);
    QVERIFY(w.commands().action(Command::DataRetrieval)->isEnabled());

    // From the hole list: that window closes first.
    w.commands().toolbarAction(14)->trigger();
    QPointer<HoleListView> holes = w.navigator().holeList();
    QVERIFY(holes);
    dataList->trigger();
    QVERIFY(!w.chartViewShown());
    QVERIFY(!w.navigator().holeList());
    DataListView* view = w.dataListView();
    QVERIFY(view->isVisible() && view->tabs()->isVisible());
    QCOMPARE(view->tabs()->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(view->tabs()->width(), 219);
    QCOMPARE(view->childArea()->x(), 220);
    QCOMPARE(view->childArea()->width(), view->width() - 220);
    QCOMPARE(view->childArea()->height(), view->height());
    QCOMPARE(view->tabs()->height(), view->height() - 2);
    QCOMPARE(view->holeTree()->topLevelItemCount(), int(demoHoleNumbers().size()));

    // The lists of a hole; then a narrower window keeps them as wide as the area.
    view->holeTree()->setCurrentItem(view->holeTree()->topLevelItem(6));
    QVERIFY(view->listWindow(ListType::Layers));
    w.resize(900, 700);
    QCoreApplication::processEvents();
    QCOMPARE(view->childArea()->width(), view->width() - 220);
    QCOMPARE(view->listWindow(ListType::Layers)->width(), view->childArea()->viewport()->width());

    // The hole list replaces the data lists and takes the whole width.
    w.commands().toolbarAction(14)->trigger();
    QVERIFY(!view->listWindow(ListType::Layers));
    QVERIFY(!view->tabs()->isVisible());
    QCOMPARE(view->childArea()->geometry(), view->rect());

    // "编辑预览" closes every list window.
    dataList->trigger();
    view->holeTree()->setCurrentItem(view->holeTree()->topLevelItem(0));
    QVERIFY(view->listWindow(ListType::Layers));
    w.commands().action(Command::ChartView)->trigger();
    QVERIFY(w.chartViewShown());
    QVERIFY(!view->listWindow(ListType::Layers));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(view->childArea()->subWindowList().size(), 0);
    prompt.answers.push_back(Answer::No);
    w.close();
  }

  void dataRetrievalProofreadsAndRedraws() {
    MainWindow w(&prompt);
    w.show();
    open(w);
    const std::int64_t first = w.project().db().scalarInteger("select id from 桩号孔号表 order by SX limit 1");
    w.showHole(first);
    const int pages = w.currentHole().YS;
    QVERIFY(pages > 0);
    QVERIFY(w.project().write("UPDATE 桩号孔号表 SET YS=99"));
    QVERIFY(w.project().writeSetting("校对", "未校对"));
    QVERIFY(w.project().write("UPDATE 取样标贯表 SET 层号=''"));
    w.commands().action(Command::DataRetrieval)->trigger();
    QCOMPARE(w.project().setting("校对"), std::string("已校对"));
    QCOMPARE(prompt.last(), "数据检索完成：" + std::to_string(demoHoleNumbers().size()) + "个钻孔。");
    QCOMPARE(w.project().db().scalarInteger("select count(*) from 取样标贯表 where 层号=''"), 0);
    QCOMPARE(w.project().db().scalarInteger("select count(*) from 桩号孔号表 where YS=99"), 0);
    // The log on show was drawn again from the counts just made.
    QCOMPARE(w.currentHole().YS, pages);

    // Lists on show follow the new numbers.
    w.commands().action(Command::DataList)->trigger();
    QTreeWidget* holes = w.dataListView()->holeTree();
    holes->setCurrentItem(holes->topLevelItem(0));
    QVERIFY(w.project().write("UPDATE 取样标贯表 SET 层号=''"));
    w.dataListView()->refreshList(ListType::Samples);
    QTreeView* samples = w.dataListView()->listWindow(ListType::Samples)->list();
    QCOMPARE(test::cellText(samples, 0, 2), QString());
    w.commands().action(Command::DataRetrieval)->trigger();
    QVERIFY(!test::cellText(samples, 0, 2).isEmpty());

    // While not proofread, the layer-number tree numbers the samples first.
    QVERIFY(w.project().writeSetting("校对", "未校对"));
    QVERIFY(w.project().write("UPDATE 取样标贯表 SET 层号=''"));
    w.commands().action(Command::DataList)->trigger();
    w.dataListView()->tabs()->setCurrentIndex(1);
    QCOMPARE(w.project().setting("校对"), std::string("已校对"));
    QTreeWidget* tree = w.dataListView()->layerNumberTree();
    QVERIFY(tree->topLevelItemCount() > 0);
    tree->setCurrentItem(tree->topLevelItem(0));
    QVERIFY(w.dataListView()->listWindow(ListType::Samples));
    prompt.answers.push_back(Answer::No);
    w.close();
  }

  // Pictures of the view over the example project, both tabs, under a real X server.
  void screenshots() {
    const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) QSKIP("CORVANE_SCREENSHOT_DIR not set");
    MainWindow w(&prompt);
    w.resize(1280, 860);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    open(w);
    w.commands().action(Command::DataList)->trigger();
    DataListView* view = w.dataListView();
    view->tabs()->setCurrentIndex(0);
    // A hole with tests as well as samples shows all three lists.
    const QString tested = QString::fromStdString(w.project().db().scalarText(
        "select 孔号 from 取样标贯表 where 类型='标贯' order by id limit 1"));
    const auto items = view->holeTree()->findItems(tested, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    view->holeTree()->setCurrentItem(items.front());
    QCOMPARE(view->childArea()->subWindowList().size(), 3);
    QTest::qWait(200);
    QVERIFY(w.grab().save(folder + QStringLiteral("/data_list_holes.png")));
    view->tabs()->setCurrentIndex(1);
    view->layerNumberTree()->setCurrentItem(view->layerNumberTree()->topLevelItem(1));
    QTest::qWait(200);
    QVERIFY(w.grab().save(folder + QStringLiteral("/data_list_layers.png")));
    prompt.answers.push_back(Answer::No);
    w.close();
  }
};

QTEST_MAIN(MainWindowDataListTest)
#include "main_window_data_list_test.moc"
