// The window "钻孔整合" and its pile number prompt over a small project.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "qt_test_support.h"
#include "records/hole_order.h"
#include "gui/report/pile_grouping_window.h"
#include "store/project_database.h"
#ifndef Q_MOC_RUN  // moc cannot read the Chinese identifiers of the report headers
#include "report/tested_piles.h"
#endif

using namespace corvane;

namespace {

// Builds one string per top-level row by joining all its columns with '|' after dropping trailing
// empty cells, so an ungrouped hole "2" (empty pile column, hole in column 1) reads "|2" and a
// pile "12" holding three holes reads "12|12-1|12-2|12-3".
QStringList rowTexts(QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
    while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

// Clears any earlier selection first, so afterwards exactly the listed rows are selected; each
// index must name an existing top-level row.
void selectRows(QTreeWidget* list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (int r : rows) list->topLevelItem(r)->setSelected(true);
}

}  // namespace

// Each test gets a fresh scratch project from init() with four holes, and cleanup() tears down the
// window before the project it points into.
class PileGroupingWindowTest : public QObject {
  Q_OBJECT

 private:
  // Recreated in init() and reset in cleanup() only after the window is gone, because the window
  // is built on its session and prompt.
  std::unique_ptr<test::ScratchProject> scratch;
  // A QPointer so it turns null by itself when the window deletes itself on close, which
  // closingWithUnsavedEditsAsks waits for.
  QPointer<PileGroupingWindow> window;
  // Every proposal the window passed to the pile number source, in call order; tests use it to
  // check the suggested text and that no question was asked.
  std::vector<std::string> proposals;

  // Writes the hole straight into the table with fixed other columns, then tells the project its
  // hole set changed so an open window rereads it.
  void addHole(const char* number) {
    QVERIFY(scratch->project.db().execute(
        "INSERT INTO 桩号孔号表 (孔号, 比例, YS, ti) VALUES (?, 100, '1', '2020-01-01 00:00:00')",
        {std::string(number)}));
    scratch->project.markHoleSetChanged();
  }

  // The installed source records each proposal and returns the same fixed answer every time;
  // std::nullopt plays a prompt closed with Escape, as pileNumberPromptTakesOnlyAText shows ask()
  // returning.
  void openWindow(std::optional<std::string> answer) {
    window = new PileGroupingWindow(scratch->session, scratch->prompt, nullptr);
    window->setPileNumberSource([this, answer](const std::string& proposal) {
      proposals.push_back(proposal);
      return answer;
    });
    test::showActive(*window);
  }

 private slots:
  // Holes go in out of order ("12-2" before "12-1", "2" last), so the sorted order checked later,
  // with "2" and "3" before "12-1", comes from the window and not from insertion.
  void init() {
    scratch = std::make_unique<test::ScratchProject>();
    QVERIFY(scratch->open());
    for (const char* h : {"12-2", "12-1", "12-3", "2"}) addHole(h);
    proposals.clear();
  }
  void cleanup() {
    // The window references scratch->session and scratch->prompt, so it is deleted here before
    // scratch.reset() destroys them.
    if (window) {
      window->setAttribute(Qt::WA_DeleteOnClose, false);
      delete window;
    }
    scratch.reset();
  }

  void mergesWithEnterAndSelectsTheNextRow() {
    addHole("3");
    openWindow("12");
    QTreeWidget* list = window->list();
    // Seven columns: the pile column plus six hole columns, matching the six-hole limit refused in
    // tooManyHolesAreRefusedBeforeAsking.
    QCOMPARE(list->columnCount(), 7);
    QCOMPARE(list->headerItem()->text(1), QString::fromUtf8("孔号1"));
    QCOMPARE(rowTexts(list), (QStringList{"|2", "|3", "|12-1", "|12-2", "|12-3"}));
    selectRows(list, {2, 3, 4});
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    // The proposal is the prefix shared by the selected hole numbers: "12-1", "12-2" and "12-3"
    // give "12-", while a single hole "2" below gives "2" itself.
    QCOMPARE(proposals, std::vector<std::string>{"12-"});
    QCOMPARE(rowTexts(list), (QStringList{"|2", "|3", "12|12-1|12-2|12-3"}));
    // The merged row was the last: nothing stays selected.
    QVERIFY(list->selectedItems().isEmpty());

    selectRows(list, {0});
    window->mergeButton()->click();
    QCOMPARE(proposals.back(), std::string("2"));
    QCOMPARE(rowTexts(list), (QStringList{"12|2", "|3", "12|12-1|12-2|12-3"}));
    // After a merge the selection moves to the row following the merged one: merging row 0 selects
    // row 1.
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});

    // Saved as the list shows it; the window stays open.
    window->saveButton()->click();
    // Saving stores one pile per list row, ungrouped rows included, so three rows give three
    // piles; [2].holes[2] is the third hole of the third pile.
    QVERIFY(window->isVisible());
    const auto saved = loadTestedPiles(scratch->project);
    QVERIFY(saved && saved->size() == 3);
    QCOMPARE((*saved)[2].holes[2], std::string("12-3"));
    QVERIFY(scratch->project.isChanged());
  }

  // Moving needs exactly one selected row: two selected rows bring the prompt and change nothing,
  // one row moves up and the selection follows it.
  void moveNeedsOneRowAndSplitRestoreAdd() {
    openWindow("12");
    QTreeWidget* list = window->list();
    selectRows(list, {0, 1});
    window->upButton()->click();
    QCOMPARE(scratch->prompt.last(), std::string("请选择一根桩。"));
    selectRows(list, {1});
    window->upButton()->click();
    QCOMPARE(rowTexts(list), (QStringList{"|12-1", "|2", "|12-2", "|12-3"}));
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(0)});

    selectRows(list, {2, 3});
    window->mergeButton()->click();
    selectRows(list, {2});
    // Splitting the merged row puts its holes back as separate rows in their old places.
    window->splitButton()->click();
    QCOMPARE(rowTexts(list), (QStringList{"|12-1", "|2", "|12-2", "|12-3"}));
    selectRows(list, {1, 3});
    window->deleteButton()->click();
    QCOMPARE(rowTexts(list), (QStringList{"|12-1", "|12-2"}));
    // "增加新孔" appends the holes missing from the list in sorted order, here "2" then "12-3", while
    // "重新复原" below rebuilds the whole list from the holes.
    window->addButton()->click();
    QCOMPARE(rowTexts(list), (QStringList{"|12-1", "|12-2", "|2", "|12-3"}));
    window->restoreButton()->click();
    QCOMPARE(rowTexts(list), (QStringList{"|2", "|12-1", "|12-2", "|12-3"}));
  }

  void tooManyHolesAreRefusedBeforeAsking() {
    for (const char* h : {"4", "5", "6"}) addHole(h);
    openWindow("P");
    // Seven holes, one over the limit: the merge is refused before the pile number source is
    // called, so proposals stays empty and all seven rows remain.
    selectRows(window->list(), {0, 1, 2, 3, 4, 5, 6});
    window->mergeButton()->click();
    QCOMPARE(scratch->prompt.last(), std::string("一根桩最多只能有6个钻孔。"));
    QVERIFY(proposals.empty());
    QCOMPARE(window->list()->topLevelItemCount(), 7);
  }

  void closingWithUnsavedEditsAsks() {
    openWindow("12");
    selectRows(window->list(), {1, 2});
    window->mergeButton()->click();
    // Answers are consumed in order: Cancel for the first close, which keeps the window open, and
    // Yes for the second, which saves and closes.
    scratch->prompt.answers = {Answer::Cancel, Answer::Yes};
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(scratch->prompt.last(), std::string("钻孔整合已修改，是否保存？"));
    QVERIFY(window->close());
    // With WA_DeleteOnClose the widget is removed through the event loop, so QTRY_VERIFY keeps
    // processing events until the QPointer becomes null.
    QTRY_VERIFY(!window);  // deleted on close
    const auto saved = loadTestedPiles(scratch->project);
    QVERIFY(saved && saved->size() == 3);

    // Reopened, the saved table is listed; closing unchanged asks nothing.
    openWindow(std::nullopt);
    QCOMPARE(rowTexts(window->list()).at(1), QString("12|12-1|12-2"));
    const std::size_t asked = scratch->prompt.asked.size();
    QVERIFY(window->close());
    QCOMPARE(scratch->prompt.asked.size(), asked);
  }

  // The hole list cannot be read: neither "重新复原" nor "增加新孔" turns that into a list
  // a save would store, and a window that could not list the holes cannot save.
  void aFailedReadOfTheHolesNeverReachesTheTable() {
    // A grouping is saved first, so the table holds three piles to compare with after the failed
    // reads.
    openWindow("12");
    selectRows(window->list(), {1, 2});
    window->mergeButton()->click();
    QVERIFY(window->save());
    const auto before = loadTestedPiles(scratch->project);
    QVERIFY(before && before->size() == 3);
    // The holes table now breaks off at its second row.
    QVERIFY(scratch->project.db().execute(
        "CREATE TEMP VIEW 桩号孔号表 AS SELECT * FROM main.桩号孔号表 WHERE CASE WHEN 孔号='12-1' "
        "THEN abs(-9223372036854775807 - 1) ELSE 1 END"));
    // Without this the window would keep its cached hole set and never touch the failing view.
    scratch->project.markHoleSetChanged();
    const QStringList shown = rowTexts(window->list());
    window->restoreButton()->click();
    QCOMPARE(scratch->prompt.last(), std::string("无法读取钻孔，列表未改变。"));
    window->addButton()->click();
    QCOMPARE(rowTexts(window->list()), shown);
    // The stored table must still equal the one saved above: neither failed command left the list
    // in a state a save would store differently.
    window->saveButton()->click();
    QCOMPARE(loadTestedPiles(scratch->project), before);

    // An empty table is filled from the holes, which cannot be read.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    delete window;
    // With the pile table emptied, opening the window must build its list from the holes, which
    // now fails, so saving is disabled both on the button and through save().
    QVERIFY(scratch->project.db().execute("DELETE FROM main.检测桩表"));
    openWindow("12");
    QCOMPARE(scratch->prompt.last(), std::string("无法读取钻孔，钻孔整合不能保存。"));
    QVERIFY(!window->saveButton()->isEnabled());
    QVERIFY(!window->save());
  }

  void pileNumberPromptTakesOnlyAText() {
    // Starts as a value ask() never returns, so the comparison below proves the result was
    // assigned.
    std::optional<std::string> result = std::string("unset");
    // ask() runs its own modal event loop and returns only when the prompt closes, so the
    // keystrokes are queued with a zero timer that fires inside that loop.
    QTimer::singleShot(0, [] {
      auto* p = qobject_cast<PileNumberPrompt*>(QApplication::activeModalWidget());
      QVERIFY(p);
      QCOMPARE(p->box()->objectName(), QString("PJK31"));
      QCOMPARE(p->box()->text(), QString("12-"));
      // The proposal "12-" is preset with the cursor after its three characters, so typing extends
      // it.
      QCOMPARE(p->box()->cursorPosition(), 3);
      p->box()->clear();
      QTest::keyClick(p->box(), Qt::Key_Return);  // empty: stays open
      QVERIFY(p->isVisible());
      QTest::keyClicks(p->box(), "12");
      QTest::keyClick(p->box(), Qt::Key_Return);
    });
    result = PileNumberPrompt::ask("12-", nullptr);
    QCOMPARE(result, std::optional<std::string>("12"));
    QTimer::singleShot(0, [] {
      auto* p = qobject_cast<PileNumberPrompt*>(QApplication::activeModalWidget());
      QVERIFY(p);
      QTest::keyClick(p->box(), Qt::Key_Escape);
    });
    // Escape closes the prompt without a value, which ask() reports as std::nullopt.
    QCOMPARE(PileNumberPrompt::ask("12-", nullptr), std::nullopt);
  }
};

QTEST_MAIN(PileGroupingWindowTest)
#include "pile_grouping_window_test.moc"
