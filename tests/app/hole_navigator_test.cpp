// Moving between holes from the main window: the commands, the dialog and the hole list
// window in the child-window area, with the main window's part played by counters.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/hole_navigator.h"
#include "qt_test_support.h"
#include "gui/shared/hole_selection_dialog.h"
#include "gui/records/hole_list_view.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "records/current_hole.h"
#endif

using namespace corvane;
using corvane::test::doubleClickRow;

class HoleNavigatorTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir;
  // Every question is answered Yes, which confirms the deletion in the list test.
  test::ScriptedAnswers prompt{Answer::Yes};
  ProjectSession session{prompt, "navigator-test-key"};
  ProjectDatabase* project = &session.project();
  std::unique_ptr<QWidget> window;
  QMdiArea* area = nullptr;
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  // Numbers each test's project file, p1.gcs, p2.gcs and so on, so a test never opens the previous
  // one's file.
  int files = 0;
  bool chartView = true;
  int redraws = 0;
  int captions = 0;
  HoleNavigator* navigator = nullptr;

 private slots:
  // Runs before each test: a fresh project file, five holes, zeroed counters and a new window with
  // its child-window area.
  void init() {
    project->closeProject();
    order.clear();
    current.clear();
    QVERIFY(project->createFile(dir.filePath(QStringLiteral("p%1.gcs").arg(++files)).toStdString()));
    QVERIFY(project->beginSession());
    // Hole 2 has three pages (18 m a page at 1:100, nearly).
    const std::pair<const char*, int> holes[] = {{"1", 1}, {"3", 1}, {"2", 3}, {"4", 1}, {"5", 1}};
    for (const auto& [n, pages] : holes)
      QVERIFY(project->db().execute(
          "INSERT INTO 桩号孔号表 (孔号, 施工桩长, 比例, 终孔深度) VALUES (?, ?, 100, ?)",
          {std::string(n), 10.0 + pages, 18.0 * pages}));
    project->markHoleSetChanged();
    current.clear();
    // Each test starts on page 1 with no hole current.
    current.page = 1;
    chartView = true;
    redraws = captions = 0;
    window = std::make_unique<QWidget>();
    window->resize(1000, 600);
    area = new QMdiArea(window.get());
    area->resize(1000, 600);
    window->show();
    navigator = new HoleNavigator(
        session, window.get(), area,
        NavigatorHooks{[this] { ++redraws; },
                       [this] {
                         // This hook closes any hole list and sets the chart view back, as the
                         // tests expect after a hole is opened.
                         navigator->closeHoleLists();
                         chartView = true;
                       },
                       [this] { return chartView; }, [this] { chartView = false; },
                       [this] { ++captions; }});
  }
  void cleanup() {
    window.reset();
    project->closeProject();
  }

  // Row 1 is hole 2; next steps through its pages 2 and 3 before moving to hole 3 page 1. Redraws:
  // 1 for the open, 3 for the steps, 1 for previous, 5 in all.
  void stepsPagesThenHoles() {
    navigator->showHoleSelection();
    doubleClickRow(navigator->selectionDialog()->list(), 1);
    QCOMPARE(current.孔号, std::string("2"));
    QCOMPARE(redraws, 1);
    std::vector<std::pair<std::string, int>> seen;
    for (int i = 0; i < 3; ++i) {
      navigator->nextHole();
      seen.emplace_back(current.孔号, current.page);
    }
    QCOMPARE(seen, (std::vector<std::pair<std::string, int>>{{"2", 2}, {"2", 3}, {"3", 1}}));
    navigator->previousHole();
    QCOMPARE(current.孔号, std::string("2"));
    QCOMPARE(current.page, 1);
    QCOMPARE(redraws, 5);
    // Not in a list view.
    chartView = false;
    // With the list view showing, next changes neither the page nor the redraw count.
    navigator->nextHole();
    QCOMPARE(current.page, 1);
    QCOMPARE(redraws, 5);
  }

  void afterPrintSelectionOtherHoleIsGoTo() {
    navigator->showHoleSelection(SelectionMode::PrintSelection);
    HoleSelectionDialog* d = navigator->selectionDialog();
    QCOMPARE(d->list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Rows 1 and 4 are holes 2 and 5, kept in that order as the print holes.
    d->list()->topLevelItem(1)->setSelected(true);
    d->list()->topLevelItem(4)->setSelected(true);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QCOMPARE(navigator->printHoles().size(), std::size_t(2));
    QCOMPARE(navigator->printHoles()[1].孔号, std::string("5"));

    chartView = false;
    // Going to another hole turns the chart view back on and reopens the dialog in single
    // selection.
    navigator->otherHole();
    QVERIFY(chartView);
    d = navigator->selectionDialog();
    QCOMPARE(d->list()->selectionMode(), QAbstractItemView::SingleSelection);
    // Two caption updates have happened by this point.
    QCOMPARE(captions, 2);
    // Row 2 is hole 3, which lands at position 3 on its first page.
    doubleClickRow(d->list(), 2);
    QCOMPARE(current.孔号, std::string("3"));
    QCOMPARE(current.position, 3);
    QCOMPARE(current.page, 1);
  }

  // The list opens maximised in the area and hides the chart; a double click opens the hole,
  // returns to the chart and closes the list.
  void holeListOpensTheHoleAndCloses() {
    navigator->openHoleList();
    QVERIFY(!chartView);
    HoleListView* list = navigator->holeList();
    QVERIFY(list);
    QCOMPARE(area->subWindowList().size(), 1);
    QCOMPARE(area->subWindowList().front()->windowTitle(), QStringLiteral("钻孔列表"));
    QVERIFY(area->subWindowList().front()->isMaximized());
    QCOMPARE(test::rowCount(list->list()), 5);
    doubleClickRow(list->list(), 3);
    QCOMPARE(current.孔号, std::string("4"));
    QCOMPARE(current.position, 4);
    QVERIFY(chartView);
    QCOMPARE(redraws, 1);
    // The list's sub-window is removed only once its deferred delete is processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(area->subWindowList().size(), 0);
  }

  // Row 0 is hole 1; Delete, confirmed by the Yes answer, leaves four rows with hole 2 first,
  // showing 1 in column 1, and the list stays in view.
  void deletingInTheListRefillsIt() {
    navigator->openHoleList();
    HoleListView* list = navigator->holeList();
    test::pickRow(list->list(), 0);
    QTest::keyClick(list->list(), Qt::Key_Delete);
    QCOMPARE(test::rowCount(list->list()), 4);
    QCOMPARE(test::cellText(list->list(), 0, 4), QStringLiteral("2"));
    QCOMPARE(test::cellText(list->list(), 0, 1), QStringLiteral("1"));
    QVERIFY(!chartView);
  }
};

QTEST_MAIN(HoleNavigatorTest)
#include "hole_navigator_test.moc"
