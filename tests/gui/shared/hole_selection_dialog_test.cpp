// The dialog "请选择钻芯孔" over a small project: go-to and print-selection modes.
#include <QPushButton>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QTest>
#include <QTreeWidget>

#include <deque>

#include "gui/shared/hole_selection_dialog.h"
#include "qt_test_support.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "records/current_hole.h"
#include "records/navigation.h"
#endif

using namespace corvane;

// One object runs every test slot, so these members outlive each test, and init() resets the
// project, hole order, shown hole and counters before every one.
class HoleSelectionDialogTest : public QObject {
  Q_OBJECT

 private:
  // Holds the project files for the fixture's whole life, which is why init() gives each test a
  // new file name.
  QTemporaryDir dir;
  test::ScriptedAnswers prompt;
  // Built from prompt, so prompt must be declared above it: members are constructed in declaration
  // order.
  ProjectSession session{prompt, "dialog-test-key"};
  ProjectDatabase* project = &session.project();
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  // The print-selection mode leaves its result here; tests read it after 确 定 and preset it to show
  // that a refused selection keeps the old one.
  std::vector<PrintHole> printHoles;
  // Counts of calls to the caption callback and to the go-to callback handed to the dialog.
  int captions = 0;
  int redraws = 0;
  int files = 0;

  // The go-to callback shows the chosen row's hole by its id and serial and counts one redraw.
  // After a go-to the dialog is queued for deletion, as the guard in the first test shows.
  HoleSelectionDialog* openDialog(SelectionMode mode = SelectionMode::GoTo) {
    HoleSelectionContext c{session, printHoles,
                           [this](const SelectionRow& r) {
                             showHole(session, r.id, r.serial);
                             ++redraws;
                           },
                           [this] { ++captions; }};
    auto* d = new HoleSelectionDialog(std::move(c), nullptr);
    d->open(mode);
    return d;
  }

  // The row must have a valid visual rect first, or the double click would land on no row.
  void doubleClickRow(HoleSelectionDialog* d, int row) {
    QVERIFY(d->list()->visualItemRect(d->list()->topLevelItem(row)).isValid());
    test::doubleClickRow(d->list(), row);
  }

 private slots:
  void init() {
    // Closing first lets createFile start with no project open, and clearing order and current
    // drops whatever the previous test chose.
    project->closeProject();
    order.clear();
    current.clear();
    // ++files gives p1.gcs, p2.gcs and so on, a new file for each test, since dir lasts across
    // tests.
    QVERIFY(project->createFile(dir.filePath(QStringLiteral("p%1.gcs").arg(++files)).toStdString()));
    QVERIFY(project->beginSession());
    // Stored out of order; the list shows the hole order.
    for (const char* n : {"ZK5", "ZK1", "ZK4", "ZK2", "ZK3", "ZK6"})
      QVERIFY(project->db().execute(
          "INSERT INTO 桩号孔号表 (孔号, 施工桩长, 设计桩径, 终孔深度, 比例, YS) VALUES (?, 12.5, '1.20', 20.3, 100, 2)",
          {std::string(n)}));
    // Marks the hole set as changed once all six rows are in; the first test then finds ZK3 at row
    // 2 although it was inserted fifth.
    project->markHoleSetChanged();
    printHoles.clear();
    current.clear();
    // A page other than 1, so the go-to test can see the jump set it to page 1.
    current.page = 2;
    captions = redraws = 0;
    prompt.asked.clear();
  }
  void cleanup() { project->closeProject(); }

  void goToModeListsTheColumnsAndGoesToTheThirdRow() {
    HoleSelectionDialog* d = openDialog();
    QPointer<HoleSelectionDialog> guard(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("请选择钻芯孔"));
    QCOMPARE(d->isModal(), false);
    QVERIFY(d->isVisible());
    QCOMPARE(d->list()->selectionMode(), QAbstractItemView::SingleSelection);
    // Opening the dialog calls the caption callback exactly once.
    QCOMPARE(captions, 1);
    QCOMPARE(d->list()->columnCount(), 8);
    QCOMPARE(d->list()->headerItem()->text(2), QStringLiteral("检测桩号"));
    // Column 0 is hidden, so the visible columns begin at 1 with the serial.
    QVERIFY(d->list()->isColumnHidden(0));
    QCOMPARE(d->list()->topLevelItemCount(), 6);
    QTreeWidgetItem* third = d->list()->topLevelItem(2);
    QCOMPARE(third->text(1), QStringLiteral("3"));
    QCOMPARE(third->text(2), QStringLiteral("ZK3"));
    // The stored 12.5 is shown with two decimals, while the text "1.20" and the number 20.3 appear
    // as stored.
    QCOMPARE(third->text(3), QStringLiteral("12.50"));
    QCOMPARE(third->text(4), QStringLiteral("1.20"));
    QCOMPARE(third->text(7), QStringLiteral("20.3"));

    // Row index 2 is the third hole, ZK3; it becomes position 3 in the 1-based hole order and page
    // 1, with one redraw.
    doubleClickRow(d, 2);
    QCOMPARE(current.孔号, std::string("ZK3"));
    QCOMPARE(current.position, 3);
    QCOMPARE(order.at(3), std::string("ZK3"));
    QCOMPARE(current.page, 1);
    QCOMPARE(redraws, 1);
    QVERIFY(!d->isVisible());
    // Runs the queued deletions so the QPointer can see that the closed dialog was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
  }

  void everyControlShowsAndTheShownHoleIsSelected() {
    // Dates and a suffix on every name give longer cell texts for the width checks below.
    QVERIFY(project->db().execute(
        "UPDATE 桩号孔号表 SET 开孔日期='2026年01月05日', 终孔日期='2026年12月25日', 孔号=孔号||'-补钻'"));
    project->markHoleSetChanged();
    // The same layout checks run in both modes, with ZK4-补钻 on show.
    for (SelectionMode m : {SelectionMode::GoTo, SelectionMode::PrintSelection}) {
      current.孔号 = "ZK4-补钻";
      HoleSelectionDialog* d = openDialog(m);
      QVERIFY(QTest::qWaitForWindowExposed(d));
      const QRect inside = d->rect();
      const QRect list = d->list()->geometry();
      for (QPushButton* b : {d->okButton(), d->cancelButton()}) {
        QVERIFY(b->isVisible());
        QVERIFY(inside.contains(b->geometry()));
        QVERIFY2(!list.intersects(b->geometry()), "the list covers a button");
        QVERIFY(b->width() >= 80 && b->height() >= 26);
      }
      QVERIFY(d->width() >= 548);
      // Every column is at least its designed width and holds its texts unclipped, and
      // all of them fit the window's width.
      const auto& columns = holeSelectionColumns();
      const QFontMetrics fm(d->list()->font());
      int total = 0;
      // Starts at 1 to skip the hidden column 0.
      for (int c = 1; c < d->list()->columnCount(); ++c) {
        const int w = d->list()->columnWidth(c);
        QVERIFY(w >= columns[c].width);
        for (int r = 0; r < d->list()->topLevelItemCount(); ++r)
          QVERIFY2(w > fm.horizontalAdvance(d->list()->topLevelItem(r)->text(c)),
                   qPrintable(d->list()->topLevelItem(r)->text(c)));
        total += w;
      }
      // The visible columns together fit the viewport, so no horizontal scrolling is needed.
      QVERIFY(total <= d->list()->viewport()->width());
      // Go-to: the hole on show is the selected row; Enter or "确 定" keeps it.
      const auto selected = d->list()->selectedItems();
      if (m == SelectionMode::GoTo) {
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.front()->text(2), QStringLiteral("ZK4-补钻"));
        QCOMPARE(d->list()->currentItem(), selected.front());
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        QCOMPARE(current.孔号, std::string("ZK4-补钻"));
        QVERIFY(!d->isVisible());
      } else {
        // In print mode the hole on show is not preselected.
        QVERIFY(selected.isEmpty());
        d->reject();
      }
    }
  }

  void printModeKeepsRowsTwoAndFive() {
    HoleSelectionDialog* d = openDialog(SelectionMode::PrintSelection);
    QCOMPARE(d->list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(d->okButton()->isVisible());
    QCOMPARE(d->okButton()->text(), QStringLiteral("确 定"));
    QCOMPARE(d->cancelButton()->text(), QStringLiteral("取 消"));
    // Rows 4 and 1 are selected in that order, yet they come back in list order, ZK2 then ZK5,
    // each with its serial as text.
    d->list()->topLevelItem(4)->setSelected(true);
    d->list()->topLevelItem(1)->setSelected(true);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QCOMPARE(printHoles.size(), std::size_t(2));
    QCOMPARE(printHoles[0].孔号, std::string("ZK2"));
    QCOMPARE(printHoles[0].序号, std::string("2"));
    QCOMPARE(printHoles[1].孔号, std::string("ZK5"));
    QCOMPARE(printHoles[1].序号, std::string("5"));
    QVERIFY(!d->isVisible());
    QVERIFY2(current.empty(), "no go-to in the print selection");

    // Afterwards "另一孔" gets the go-to behaviour.
    HoleSelectionDialog* next = openDialog();
    // A dialog opened after print mode starts in single selection again, and its go-to leaves
    // printHoles as it was.
    QCOMPARE(next->list()->selectionMode(), QAbstractItemView::SingleSelection);
    doubleClickRow(next, 0);
    QCOMPARE(current.孔号, std::string("ZK1"));
    QCOMPARE(printHoles.size(), std::size_t(2));
  }

  void printModeWithoutSelectionStaysOpenAndSays() {
    // A previous selection, to show that a refused 确 定 keeps it.
    printHoles = {{"ZK9", "9"}};
    HoleSelectionDialog* d = openDialog(SelectionMode::PrintSelection);
    d->list()->clearSelection();
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    // 确 定 with nothing selected asks once, using the dialog title as the text, and the dialog
    // stays open.
    QCOMPARE(prompt.texts(), std::vector<std::string>{"请选择钻芯孔"});
    QVERIFY(d->isVisible());
    QCOMPARE(printHoles.size(), std::size_t(1));  // the previous selection is kept
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(printHoles.size(), std::size_t(1));
  }

  void closingTheWindowGoesNowhere() {
    HoleSelectionDialog* d = openDialog();
    QCOMPARE(d->list()->selectionMode(), QAbstractItemView::SingleSelection);
    // Closing the window in go-to mode chooses nothing: no hole is shown and no print list is
    // made.
    d->close();
    QVERIFY(current.empty());
    QVERIFY(printHoles.empty());
  }

  // The arrow keys move the selection with the highlight, from the hole on show or from
  // the first row, so that Enter (go-to) or "确 定" (print) takes the highlighted row.
  void arrowKeysSelectWhatTheyHighlightInEveryMode() {
    // With ZK1 on show the cursor starts at row 0, and with no hole on show it starts at the first
    // row too, so three Down presses reach row 3, ZK4, both times.
    for (const char* onShow : {"ZK1", ""}) {
      current.孔号 = onShow;
      HoleSelectionDialog* d = openDialog();
      QVERIFY(QTest::qWaitForWindowExposed(d));
      for (int i = 0; i < 3; ++i) QTest::keyClick(d->list(), Qt::Key_Down);
      QCOMPARE(d->list()->selectedItems().size(), 1);
      QCOMPARE(d->list()->selectedItems().front(), d->list()->currentItem());
      QTest::keyClick(d->list(), Qt::Key_Return);
      QCOMPARE(current.孔号, std::string("ZK4"));
      QVERIFY(!d->isVisible());
      // Resets the whole shown hole, not only its name, before the next pass.
      current.clear();
    }
    HoleSelectionDialog* d = openDialog(SelectionMode::PrintSelection);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // Down moves from the first row to row 1, and Shift+Down extends the selection to row 2, so
    // ZK2 and ZK3 are printed.
    QTest::keyClick(d->list(), Qt::Key_Down);
    QTest::keyClick(d->list(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QCOMPARE(printHoles.size(), std::size_t(2));
    QCOMPARE(printHoles[0].孔号, std::string("ZK2"));
    QCOMPARE(printHoles[1].孔号, std::string("ZK3"));
  }

  void enterOnARowGoesThereToo() {
    HoleSelectionDialog* d = openDialog();
    // Makes row 5 current without clicking it; Return alone then goes to ZK6 at position 6.
    d->list()->setCurrentItem(d->list()->topLevelItem(5));
    QTest::keyClick(d->list(), Qt::Key_Return);
    QCOMPARE(current.孔号, std::string("ZK6"));
    QCOMPARE(current.position, 6);
  }
};

QTEST_MAIN(HoleSelectionDialogTest)
#include "hole_selection_dialog_test.moc"
