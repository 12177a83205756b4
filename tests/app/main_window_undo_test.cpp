// 撤销 and 重做 in the main window: the keys, the menu items with the step's name, the log,
// the lists and the caption's mark afterwards, and the edits that must be settled first.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/chart_area.h"
#include "app/commands.h"
#include "app/hole_navigator.h"
#include "app/main_window.h"
#include "gui/records/data_list_view.h"
#include "gui/report/overview_window.h"
#include "gui/report/report_list_window.h"
#include "gui/report/report_windows.h"
#include "gui/shared/hole_selection_dialog.h"
#include "main_window_test_support.h"
#include "qt_test_support.h"
#include "ui/chart_canvas.h"
#include "ui/qt_text.h"
#ifndef Q_MOC_RUN  // the meta-object compiler does not read identifiers in Chinese
#include "records/current_hole.h"
#include "records/hole_order.h"
#include "records/record_edits.h"
#endif

using namespace corvane;
using namespace corvane::test;

namespace {

// Chinese literals in this source are UTF-8 bytes, so they go through fromUtf8 before being
// compared with widget and action texts.
QString u(const char* s) { return QString::fromUtf8(s); }

// Key clicks sent later reach the window's shortcuts only once it is the active window. A failing
// QVERIFY here returns from this helper only, and the calling test goes on.
void activate(MainWindow& w) {
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types into a header box as an input method does and leaves it for the scroll bar.
void typeAndLeave(MainWindow& w, const char* name, const QString& text) {
  // The box is selected first, so the single text-carrying key event replaces its whole content
  // instead of adding to it.
  QLineEdit* box = w.chartArea()->page()->anyBox(name);
  box->setFocus();
  box->selectAll();
  // Key_unknown with a text is a committed string with no key behind it, the way an input method
  // delivers text.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(box, &press);
  // Moving focus away ends the typing; the callers expect the edit to be recorded (undo entry,
  // renamed hole) right after this.
  w.chartArea()->focusScrollBar();
}

void ctrl(QWidget* target, Qt::Key key, Qt::KeyboardModifiers more = Qt::NoModifier) {
  // Control is always held; extra modifiers are added to it, so passing Shift with Key_Z clicks
  // Ctrl+Shift+Z.
  QTest::keyClick(target, key, Qt::ControlModifier | more);
}

long long count(MainWindow& w, const std::string& sql, const std::vector<BindValue>& v = {}) {
  // Runs a single-value query on the open project's database, with the values bound in order to
  // the "?" marks.
  return w.project().db().scalarInteger(sql, v);
}

}  // namespace

class MainWindowUndoTest : public QObject {
  Q_OBJECT

 private:
  // Holds each test's copy of the example, so the tests never write to the file built by
  // demo.make.
  QTemporaryDir dir;
  DemoFile demo;
  // Numbers the copies so that each test opens a file of its own (copy-1.gcs, copy-2.gcs, …) and
  // no test sees another's edits.
  int copies = 0;

  // A copy of the example project opened, the hole 12-1 (three pages) on show.
  void openDemo(MainWindow& w) {
    const QString copy = dir.filePath(QStringLiteral("copy-%1.gcs").arg(++copies));
    QVERIFY(QFile::copy(qs(demo.path()), copy));
    w.resize(1100, 800);
    w.show();
    w.startUp({});
    QVERIFY(w.lifecycle().openProject(ss(copy)));
    HoleSelectionDialog* d = w.navigator().selectionDialog();
    QVERIFY(d);
    // Row 6 of the dialog is the hole the next check expects, 12-1.
    doubleClickRow(d->list(), 6);
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
    // The tests count modified-mark changes from this point, so opening must not leave anything
    // unsaved.
    QVERIFY(!w.project().isChanged());
    activate(w);
    // With the scroll bar focused, no header box owns Ctrl+Z, and the keys reach the window's undo
    // and redo.
    w.chartArea()->focusScrollBar();
  }

 private slots:
  void initTestCase() {
    const std::string error = demo.make();
    // The example file is built once for all tests; any text in error is shown as the failure
    // message.
    QVERIFY2(error.empty(), error.c_str());
  }

  void deletedLayerComesBackOnThePageWithCtrlZ() {
    // The default answer is No; each test sets Yes just before the question it must confirm.
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    openDemo(w);
    QAction* undo = w.commands().action(Command::Undo);
    QAction* redo = w.commands().action(Command::Redo);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), u("撤销"));
    QVERIFY(w.commands().menu(u("柱状图&D)"))->actions().contains(undo));
    QVERIFY(w.commands().toolbar()->actions().contains(undo));
    QVERIFY(w.commands().toolbar()->actions().contains(redo));

    // This picture is compared after the undo to show that the page is drawn exactly as before the
    // delete.
    const QImage before = w.chartArea()->page()->image();
    const std::size_t layers = loadLayers(w.project(), "12-1").size();
    const std::string first = loadLayers(w.project(), "12-1").front().层号;
    prompt.answers = {Answer::Yes};
    w.commands().action(Command::LayerDelete)->trigger();
    QCOMPARE(loadLayers(w.project(), "12-1").size(), layers - 1);
    QVERIFY(w.chartArea()->page()->image() != before);
    QVERIFY(undo->isEnabled());
    // The undo item names the step: the deleted layer's number and its hole.
    QCOMPARE(undo->text(), qs("撤销 删除分层 " + first + " (12-1)"));
    QVERIFY(w.isWindowModified());

    ctrl(w.chartArea()->scrollBar(), Qt::Key_Z);
    QCOMPARE(loadLayers(w.project(), "12-1").size(), layers);
    QCOMPARE(w.chartArea()->page()->image(), before);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), qs("重做 删除分层 " + first + " (12-1)"));
    // Undo back to the opened state clears the caption's modified mark.
    QVERIFY2(!w.isWindowModified(), "back at the state the file was opened in");

    // Both redo keys.
    ctrl(w.chartArea()->scrollBar(), Qt::Key_Y);
    QCOMPARE(loadLayers(w.project(), "12-1").size(), layers - 1);
    // Ctrl+Z then Ctrl+Shift+Z leaves the layer deleted again, which shows that Ctrl+Shift+Z
    // redoes like Ctrl+Y.
    ctrl(w.chartArea()->scrollBar(), Qt::Key_Z);
    ctrl(w.chartArea()->scrollBar(), Qt::Key_Z, Qt::ShiftModifier);
    QCOMPARE(loadLayers(w.project(), "12-1").size(), layers - 1);

    // A header box being typed in takes Ctrl+Z for its own text.
    QLineEdit* box = w.chartArea()->page()->anyBox("GCMC");
    const QString name = box->text();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("xyz"));
    ctrl(box, Qt::Key_Z);
    // The box undid its own typing, and the unchanged layer count shows that the window's undo did
    // not also run.
    QCOMPARE(box->text(), name);
    QCOMPARE(loadLayers(w.project(), "12-1").size(), layers - 1);
    w.chartArea()->focusScrollBar();
    // Only the delete confirmation was asked during the whole test.
    QVERIFY(prompt.texts().size() == 1);
    // Closed while the window still exists, before the window is destroyed at the end of the
    // scope.
    w.project().closeProject();
  }

  void undoneRenameGivesTheTestedPilesTheirHoleBack() {
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    openDemo(w);
    // Counts the tested piles that name the hole in any of their six hole columns.
    const std::string piles = "select count(*) from 检测桩表 where ? in (孔1, 孔2, 孔3, 孔4, 孔5, 孔6)";
    QVERIFY(count(w, piles, {"12-1"}) > 0);
    typeAndLeave(w, "ZXKH", u("12-9"));
    QCOMPARE(w.currentHole().孔号, std::string("12-9"));
    // Renaming the hole also renamed it in those pile rows, so none refer to 12-1 any more.
    QCOMPARE(count(w, piles, {"12-1"}), 0);
    QCOMPARE(w.commands().action(Command::Undo)->text(), u("撤销 修改孔号 12-1 为 12-9"));

    w.commands().action(Command::Undo)->trigger();
    QVERIFY(count(w, piles, {"12-1"}) > 0);
    QCOMPARE(count(w, piles, {"12-9"}), 0);
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
    QCOMPARE(w.chartArea()->page()->box("ZXKH")->text(), u("12-1"));
    // The undo puts the hole back at its old place in the hole order as well.
    QCOMPARE(w.holeOrder().positionOf("12-1"), 7);
    w.project().closeProject();
  }

  void oneUndoTakesBothImportedHoles() {
    const std::string source = ss(dir.filePath(QStringLiteral("two.gcs")));
    {
      ScriptedAnswers quiet;
      ProjectDatabase other(quiet);
      QVERIFY(other.createFile(source));
      for (const char* n : {"A1", "A2"}) {
        QVERIFY(other.db().execute("INSERT INTO 桩号孔号表 (孔号, 比例, 终孔深度) VALUES (?, 100, 20)", {n}));
        QVERIFY(other.db().execute(
            "INSERT INTO 分层表 (层号, 层底深度, 描述, 风化程度, 孔号) VALUES ('1', 20, '混凝土', '桩身', ?)", {n}));
      }
    }
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    openDemo(w);
    const long long holes = count(w, "select count(*) from 桩号孔号表");
    // The file request made by the import command gets this path as its answer.
    prompt.files.push_back(source);
    // A zero timer fires inside the modal dialog's event loop. It selects every hole and presses
    // OK, and rejects the dialog if it is still open, so the test cannot hang.
    QTimer::singleShot(0, [] {
      auto* d = qobject_cast<HoleSelectionDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      d->list()->selectAll();
      d->okButton()->click();
      if (d->isVisible()) d->reject();
    });
    w.commands().action(Command::ImportHoles)->trigger();
    QCOMPARE(count(w, "select count(*) from 桩号孔号表"), holes + 2);
    // The import leaves the last imported hole on show.
    QCOMPARE(w.currentHole().孔号, std::string("A2"));
    // The whole import is one step: "(2个)" counts the holes it took in.
    QCOMPARE(w.commands().action(Command::Undo)->text(), u("撤销 导入钻孔 (2个)"));

    // The modal dialog took the activation, so the window is made active again before keys are
    // sent to it.
    activate(w);
    ctrl(w.chartArea()->scrollBar(), Qt::Key_Z);
    QCOMPARE(count(w, "select count(*) from 桩号孔号表"), holes);
    // Undo also removed the imported holes' layer rows, not just their hole rows.
    QCOMPARE(count(w, "select count(*) from 分层表 where 孔号 in ('A1', 'A2')"), 0);
    QCOMPARE(w.holeOrder().positionOf("A1"), 0);
    // The log shows the hole the import was made from.
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
    QVERIFY(!w.isWindowModified());
    w.project().closeProject();
  }

  void theCaptionMarkFollowsTheSavedState() {
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    openDemo(w);
    QAction* undo = w.commands().action(Command::Undo);
    QAction* redo = w.commands().action(Command::Redo);
    // The edit is saved at once, which makes the state after this edit the saved state.
    typeAndLeave(w, "GCMC", u("第一"));
    QVERIFY(w.isWindowModified());
    w.commands().action(Command::Save)->trigger();
    QVERIFY(!w.isWindowModified());
    // Saving keeps the undo history.
    QVERIFY2(undo->isEnabled(), "the steps survive the save");
    undo->trigger();
    // Undoing past the saved state marks the window modified even though it now matches the opened
    // file.
    QVERIFY(w.isWindowModified());
    QVERIFY(w.chartArea()->page()->box("GCMC")->text() != u("第一"));
    redo->trigger();
    // Redo back to the saved state clears the mark again.
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.chartArea()->page()->box("GCMC")->text(), u("第一"));
    typeAndLeave(w, "GCMC", u("第二"));
    QVERIFY(w.isWindowModified());
    undo->trigger();
    // The mark follows the saved state, not whether any steps remain: one step stays, yet nothing
    // is unsaved.
    QVERIFY2(!w.isWindowModified(), "undone back to the saved state");
    QCOMPARE(w.chartArea()->page()->box("GCMC")->text(), u("第一"));
    // The undo item now names the first edit, because the second was just undone.
    QCOMPARE(undo->text(), u("撤销 修改工程名称 (12-1)"));
    w.project().closeProject();
  }

  void listsFollowAndUnsavedReportEditsComeFirst() {
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    openDemo(w);
    // The data lists of 12-1: a sample deleted from its list comes back with Ctrl+Z there.
    w.commands().action(Command::DataList)->trigger();
    DataListView* view = w.dataListView();
    view->holeTree()->setCurrentItem(view->holeTree()->topLevelItem(6));
    ListWindow* samples = view->listWindow(ListType::Samples);
    QVERIFY(samples);
    const int rows = samples->list()->model()->rowCount();
    pickRow(samples->list(), 0);
    // Yes answers the delete confirmation that the Delete key brings up.
    prompt.answers = {Answer::Yes};
    QTest::keyClick(samples->list(), Qt::Key_Delete);
    QCOMPARE(view->listWindow(ListType::Samples)->list()->model()->rowCount(), rows - 1);
    // The list is given focus so that Ctrl+Z is handled while the list is focused.
    samples->list()->setFocus();
    ctrl(samples->list(), Qt::Key_Z);
    QCOMPARE(view->listWindow(ListType::Samples)->list()->model()->rowCount(), rows);
    // Undoing from the list leaves the data lists on show and does not switch back to the chart.
    QVERIFY(!w.chartViewShown());

    // An overview with typing not yet saved: the user is asked to settle it first.
    w.commands().action(Command::Redo)->trigger();
    w.reportWindows().openOverview();
    OverviewWindow* overview = w.reportWindows().overview();
    overview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(overview));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(overview));
    overview->box(1)->setFocus();
    overview->box(1)->selectAll();
    QTest::keyClicks(overview->box(1), u("xyz"));
    // Earlier questions are cleared, so texts() holds only what the undo asks.
    prompt.asked.clear();
    w.commands().action(Command::Undo)->trigger();
    QCOMPARE(prompt.texts(),
             std::vector<std::string>{"“工程概况”窗口中有未保存的修改，请先确定或取消这些修改，再撤销。"});
    // The undo was refused: the sample stays deleted and the typed overview text stays as it was.
    QCOMPARE(view->listWindow(ListType::Samples)->list()->model()->rowCount(), rows - 1);
    QCOMPARE(overview->box(1)->text(), u("xyz"));
    w.project().closeProject();
  }

  void ctrlZWorksInTheReportListWindows() {
    ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    openDemo(w);
    w.reportWindows().runCommand(ReportTable::Construction);
    ReportListWindow* list = w.reportWindows().list(ReportTable::Construction);
    QVERIFY(list);
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(list));
    const std::size_t rows = list->rows().size();
    // At least two rows are needed, because row 1 is deleted below.
    QVERIFY(rows > 1);
    list->select(1);
    prompt.answers = {Answer::Yes};
    list->list()->setFocus();
    QTest::keyClick(list->list(), Qt::Key_Delete);
    QCOMPARE(list->rows().size(), rows - 1);
    // Deleting a row leaves the report list as the active window.
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(list));

    ctrl(list->list(), Qt::Key_Z);
    QCOMPARE(list->rows().size(), rows);
    // Undo from the list also keeps it active, and the following Ctrl+Y redoes the delete there.
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(list));
    ctrl(list->list(), Qt::Key_Y);
    QCOMPARE(list->rows().size(), rows - 1);
    w.project().closeProject();
  }
};

QTEST_MAIN(MainWindowUndoTest)
#include "main_window_undo_test.moc"
