// The hole list window "钻孔列表" over a small project.
#include <QFontMetrics>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "qt_test_support.h"
#include "gui/records/hole_list_view.h"
#include "gui/shared/row_list_view.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "records/current_hole.h"
#include "records/hole_edit.h"
#include "records/navigation.h"
#endif

using namespace corvane;

namespace {
using test::cellText;
// Delegates to the shared helper; a column's texts come back top to bottom as shown.
QStringList column(QTreeView* list, int c) { return test::columnTexts(list, c); }
}  // namespace

// Every test gets a fresh project file and a fresh view from init(), so the session, hole order
// and current hole are shared across tests only through these members.
class HoleListViewTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir;
  test::ScriptedAnswers prompt{Answer::Yes};
  ProjectSession session{prompt, "list-test-key"};
  ProjectDatabase* project = &session.project();
  HoleOrder& order = session.order();
  CurrentHole& current = session.current();
  // Counts the files made so each init() writes a new p1.gcs, p2.gcs and so on in the one
  // temporary directory.
  int files = 0;
  // Owned here until a hole is opened; the open callback then gives up ownership, so cleanup()'s
  // reset() finds nothing left to delete.
  std::unique_ptr<HoleListView> view;

  void makeView() {
    view = std::make_unique<HoleListView>(HoleListContext{
        session,
        [this](const HoleListRow& row, int position) {
          // The position passed in is the hole's 1-based place in the hole order, not the row
          // shown; with the rows sorted by length, row 1 is hole 10 yet its position is 4.
          showHole(session, row.id, position);
          // The main window closes the list when it returns to the chart view.
          view->close();
          // Deleting at once would destroy the view inside its own click or key handler;
          // deleteLater waits for that event to finish, which
          // doubleClickShowsTheHoleAndClosesTheList checks through a QPointer.
          view.release()->deleteLater();
        },
        [this](const std::string& number) {
          // Only the deleted flag reaches the view, which refills its rows when it is true.
          return deleteHole(session, number, false).deleted;
        }});
    view->resize(900, 300);
    view->show();
    view->fill();
  }

  void activate(int row, Qt::Key key) {
    QTreeView* list = view->list();
    test::pickRow(list, row);
    QTest::keyClick(list, key);
  }

 private slots:
  void init() {
    // Closing first and clearing the order and current hole keeps the previous test's holes and
    // choice from leaking into this one.
    project->closeProject();
    order.clear();
    current.clear();
    QVERIFY(project->createFile(dir.filePath(QStringLiteral("p%1.gcs").arg(++files)).toStdString()));
    QVERIFY(project->beginSession());
    // Inserted out of order on purpose: the hole order lists them as 1, 2, 3, 10, compared as
    // numbers, not as text.
    const std::pair<const char*, double> holes[] = {{"3", 30}, {"1", 10.5}, {"2", 25}, {"10", 12.5}};
    for (const auto& [n, length] : holes)
      QVERIFY(project->db().execute(
          "INSERT INTO 桩号孔号表 (孔号, 工程名称, 施工桩长, 比例, YS) VALUES (?, '工程', ?, 100, 1)",
          {std::string(n), length}));
    project->markHoleSetChanged();
    current.clear();
    // A page other than 1, so opening a hole can be seen to reset it to 1.
    current.page = 3;
    // Questions asked while building the project are dropped, so each test counts only its own.
    prompt.asked.clear();
    makeView();
  }
  void cleanup() {
    view.reset();
    project->closeProject();
  }

  void columnsAndHoleOrder() {
    QTreeView* list = view->list();
    QCOMPARE(list->objectName(), QStringLiteral("ZKLBK"));
    QCOMPARE(view->windowTitle(), QStringLiteral("钻孔列表"));
    QCOMPARE(list->model()->columnCount(), 20);
    QVERIFY(list->isColumnHidden(0));
    QCOMPARE(list->columnWidth(2), 290);
    QCOMPARE(test::headerText(list, 11), QStringLiteral("沉渣(cm)"));
    // Column 4 holds the hole numbers and column 1 a running serial number, which is renumbered
    // from 1 whatever the order.
    QCOMPARE(column(list, 4), (QStringList{"1", "2", "3", "10"}));
    QCOMPARE(column(list, 1), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(column(list, 5), (QStringList{"10.50", "25.00", "30.00", "12.50"}));
    QCOMPARE(column(list, 17).first(), QStringLiteral("1:100"));
  }

  void headerClicksSortAndRestore() {
    QTreeView* list = view->list();
    QHeaderView* header = list->header();
    auto clickHeader = [&](int section) {
      const QPoint p(header->sectionViewportPosition(section) + 5, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, p);
    };
    QVERIFY(!header->isSortIndicatorShown());
    clickHeader(5);  // 施工桩长
    // Ascending by length: 10.50 for hole 1, 12.50 for 10, 25.00 for 2, 30.00 for 3; the serial
    // numbers still run 1 to 4.
    QCOMPARE(column(list, 4), (QStringList{"1", "10", "2", "3"}));
    QCOMPARE(column(list, 1), (QStringList{"1", "2", "3", "4"}));
    // Qt's arrow marks the column of the order, ascending.
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 5);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(5);  // again: still ascending, as the rows are
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(1);  // 序号: nothing
    QCOMPARE(column(list, 4), (QStringList{"1", "10", "2", "3"}));
    QCOMPARE(header->sortIndicatorSection(), 5);
    clickHeader(4);  // 孔号: the hole order again
    QCOMPARE(column(list, 4), (QStringList{"1", "2", "3", "10"}));
    QCOMPARE(header->sortIndicatorSection(), 4);
  }

  void columnsHoldTheirTexts() {
    QVERIFY(project->db().execute(
        "UPDATE 桩号孔号表 SET 开孔日期='2026年01月05日', 终孔日期='2026年12月25日', "
        "检测单位='某某省建设工程质量安全检测中心有限公司第二分公司'"));
    view->fill();
    QTreeView* list = view->list();
    const QFontMetrics fm(list->font());
    const auto& widths = holeListWidths();
    for (int c = 1; c < list->model()->columnCount(); ++c) {
      const int w = list->columnWidth(c);
      QVERIFY(w >= widths[c]);
      QVERIFY2(w >= fm.horizontalAdvance(test::headerText(list, c)), qPrintable(test::headerText(list, c)));
      for (int r = 0; r < test::rowCount(list); ++r)
        QVERIFY2(w > fm.horizontalAdvance(cellText(list, r, c)), qPrintable(cellText(list, r, c)));
    }
    QVERIFY(list->isColumnHidden(0));
  }

  void doubleClickShowsTheHoleAndClosesTheList() {
    view->sortBy(5);
    QPointer<HoleListView> guard(view.get());
    // With the rows sorted by length, row 1 is hole 10.
    test::doubleClickRow(view->list(), 1);  // hole 10, fourth in the hole order
    QCOMPARE(current.孔号, std::string("10"));
    QCOMPARE(current.position, 4);
    QCOMPARE(current.page, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
  }

  void enterOpensTheHole() {
    // Row 2 of the hole order is hole 3, at position 3.
    activate(2, Qt::Key_Return);
    QCOMPARE(current.孔号, std::string("3"));
    QCOMPARE(current.position, 3);
  }

  // From the first row, as the list comes up, the arrow keys select what they move to, so
  // Enter opens the highlighted hole.
  void arrowKeysSelectTheHoleTheyMoveTo() {
    // The window must be active for the key clicks to reach the list.
    test::showActive(*view);
    QTreeView* list = view->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // Two Downs from the first row land on row 2, hole 3.
    QCOMPARE(view->rowList()->selectedIndex(), 2);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(current.孔号, std::string("3"));
  }

  void deleteAsksAndRefills() {
    // The standing answer replies to every question until it is changed; row 1 is hole 2, whose
    // number the question names.
    prompt.standing = Answer::No;
    activate(1, Qt::Key_Delete);
    QCOMPARE(prompt.asked.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(prompt.asked[0].text).contains(QStringLiteral("2")));
    QCOMPARE(test::rowCount(view->list()), 4);
    prompt.standing = Answer::Yes;
    activate(1, Qt::Key_Delete);
    // Hole 2 is gone and the serial numbers close up to 1, 2, 3.
    QCOMPARE(column(view->list(), 4), (QStringList{"1", "3", "10"}));
    QCOMPARE(column(view->list(), 1), (QStringList{"1", "2", "3"}));
    QCOMPARE(project->db().scalarInteger("select count(*) from 桩号孔号表 where 孔号='2'"), 0);
  }

  // Ctrl+F reaches the filter box; typing narrows the rows to the hole numbers holding the
  // text; Enter goes back to the rows with the first one picked, and Enter opens it.
  void filterBoxNarrowsTheHolesAsOneTypes() {
    test::showActive(*view);
    QTreeView* list = view->list();
    QLineEdit* box = view->rowList()->filterBox();
    QVERIFY(box->isVisible());
    list->setFocus();
    QTest::keySequence(list, QKeySequence::Find);
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, "1");
    // A plain substring match on the number: "1" is held by both 1 and 10.
    QCOMPARE(column(list, 4), (QStringList{"1", "10"}));
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(test::rowCount(list), 4);
    QTest::keyClicks(box, "10");
    QCOMPARE(column(list, 4), QStringList{"10"});
    // Only the press is sent here, so the release reaches the list after focus has moved to it.
    QTest::keyPress(box, Qt::Key_Return);
    QVERIFY(list->hasFocus());
    // The Enter that left the box does not open a hole when it is released in the list.
    QTest::keyRelease(list, Qt::Key_Return);
    // No hole has been opened yet, so the current hole number is still empty.
    QVERIFY(current.孔号.empty());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(current.孔号, std::string("10"));
    QCOMPARE(current.position, 4);
  }
};

QTEST_MAIN(HoleListViewTest)
#include "hole_list_view_test.moc"
