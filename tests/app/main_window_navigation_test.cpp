// The main window's moving between holes over the example project: the dialog after
// opening, toolbar 8, 9, 10 and 14, the hole list child window.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/chart_area.h"
#include "app/commands.h"
#include "app/hole_navigator.h"
#include "main_window_test_support.h"
#include "qt_test_support.h"
#include "app/main_window.h"
#include "gui/shared/hole_selection_dialog.h"
#include "gui/records/hole_list_view.h"
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "records/current_hole.h"
#include "app/core/demo_project.h"
#endif

using namespace corvane;
using corvane::test::doubleClickRow;

class MainWindowNavigationTest : public QObject {
  Q_OBJECT

 private:
  test::ScriptedAnswers prompt{Answer::No};
  test::DemoFile demo;

 private slots:
  void initTestCase() {
    const std::string error = demo.make();
    QVERIFY2(error.empty(), error.c_str());
  }

  void openingShowsTheDialogAndTheToolbarSteps() {
    MainWindow w(&prompt);
    w.show();
    QVERIFY(w.lifecycle().openProject(demo.path()));
    HoleSelectionDialog* d = w.navigator().selectionDialog();
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->list()->topLevelItemCount(), int(demoHoleNumbers().size()));
    doubleClickRow(d->list(), 6);  // 12-1: three pages
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
    QCOMPARE(w.currentHole().position, 7);
    QCOMPARE(w.currentPage(), 1);

    QAction* next = w.commands().toolbarAction(9);
    QVERIFY(next->isEnabled());
    next->trigger();
    next->trigger();
    QCOMPARE(w.currentPage(), 3);
    next->trigger();
    QCOMPARE(w.currentHole().孔号, std::string("12-2"));
    QCOMPARE(w.currentPage(), 1);
    // The page on show was redrawn for that hole.
    QCOMPARE(w.chartArea()->page()->anyBox("ZXKH")->text(), QStringLiteral("12-2"));
    w.commands().toolbarAction(8)->trigger();
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
    QCOMPARE(w.currentPage(), 1);

    // The page keys step the same way while the page's scroll bar has the focus.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget* bar = w.findChild<QWidget*>(QStringLiteral("ZXGDT"));
    QVERIFY(bar);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_PageDown);
    QCOMPARE(w.currentPage(), 2);
    QTest::keyClick(bar, Qt::Key_PageDown);
    QTest::keyClick(bar, Qt::Key_PageDown);
    QCOMPARE(w.currentHole().孔号, std::string("12-2"));
    QTest::keyClick(bar, Qt::Key_PageUp);
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
    QCOMPARE(w.currentPage(), 1);

    w.commands().toolbarAction(10)->trigger();
    d = w.navigator().selectionDialog();
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->list()->selectionMode(), QAbstractItemView::SingleSelection);
    // Opening the project again replaces the dialog of the project left.
    QPointer<HoleSelectionDialog> old(d);
    QVERIFY(w.lifecycle().openProject(demo.path()));
    QVERIFY(!old || !old->isVisible());
    QVERIFY(w.navigator().selectionDialog() != old.data());
    QVERIFY(w.navigator().selectionDialog()->isVisible());
  }

  void holeListOpensAHoleOnTheChart() {
    MainWindow w(&prompt);
    w.show();
    QVERIFY(w.lifecycle().openProject(demo.path()));
    w.navigator().selectionDialog()->close();
    w.commands().toolbarAction(14)->trigger();
    QVERIFY(!w.chartViewShown());
    HoleListView* list = w.navigator().holeList();
    QVERIFY(list);
    QCOMPARE(test::rowCount(list->list()), int(demoHoleNumbers().size()));
    QVERIFY(w.childArea()->subWindowList().front()->isMaximized());
    QCoreApplication::processEvents();
    QVERIFY(test::rowRect(list->list(), 2).isValid());
    // Stepping does nothing in the list view.
    w.commands().toolbarAction(9)->trigger();
    QVERIFY(w.currentHole().empty());
    // Enter on the row (the double click is driven in the list's own tests).
    test::pickRow(list->list(), 2);
    QTest::keyClick(list->list(), Qt::Key_Return);
    QVERIFY(w.chartViewShown());
    QCOMPARE(w.currentHole().孔号, std::string("2#"));
    QCOMPARE(w.currentHole().position, 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.childArea()->subWindowList().size(), 0);
  }
};

QTEST_MAIN(MainWindowNavigationTest)
#include "main_window_navigation_test.moc"
