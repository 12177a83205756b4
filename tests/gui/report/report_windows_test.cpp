// The overview form, the construction data and conclusions lists and their editor.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "message_box_test_support.h"
#include "qt_test_support.h"
#include "gui/report/overview_window.h"
#include "gui/report/report_editor.h"
#include "gui/report/report_list_window.h"
#include "gui/report/report_windows.h"
#include "report/project_overview.h"
#include "report/report_tables.h"

using namespace corvane;

namespace {

// Runs on the editor once it is shown modally.
void onEditor(std::function<void(ReportEditor*)> act) {
  // The zero timer fires only once the editor's modal event loop is running, so onEditor must be
  // called before the command that opens the editor, since that call does not return until the
  // editor closes.
  QTimer::singleShot(0, [act] {
    auto* editor = qobject_cast<ReportEditor*>(QApplication::activeModalWidget());
    if (!editor) {
      qWarning("no editor open");
      return;
    }
    // Focus moves between the fields only in the active window.
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor)) qWarning("editor not active");
    act(editor);
    // Whatever is left typed is dropped, without the question closing asks.
    if (editor->isVisible()) editor->done(QDialog::Rejected);
  });
}



// Reads the construction rows back from the database and returns the pile number of the given row,
// or "-" past the end, so a missing row fails the comparison instead of indexing out of range.
std::string pile(ProjectDatabase& p, int row) {
  std::vector<ReportRow> rows;
  loadReportRows(p, ReportTable::Construction, rows);
  return row < static_cast<int>(rows.size()) ? rows[row].cells[0] : std::string("-");
}

// Focus moved into a box and out again, as the keyboard does.
void leave(QLineEdit* box, QWidget* next) {
  // Tab-reason focus and processed events let the box's leave handling (change tracking, number
  // reformatting) run as a keyboard user would trigger it.
  next->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // This QVERIFY ends only this helper on failure; the calling test continues.
  QVERIFY(!box->hasFocus());
}

}  // namespace

class ReportWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void overviewTracksChangesAndAsksOnClose() {
    test::ScratchProject s;
    QVERIFY(s.open());
    auto* w = new OverviewWindow(s.project);
    test::showActive(*w);
    QCOMPARE(w->windowTitle(), QStringLiteral("工程概况"));
    QCOMPARE(w->size(), QSize(735, 685));
    // Box 16 is the one box the new overview prefills; the loop below checks that the other 22 of
    // the 23 boxes start empty.
    QCOMPARE(w->box(16)->text(), QStringLiteral("钻芯法"));
    for (int k = 1; k <= 23; ++k)
      if (k != 16) QVERIFY2(w->box(k)->text().isEmpty(), qPrintable(QString::number(k)));
    QCOMPARE(w->findChild<QLabel*>("heading")->text(), QStringLiteral("工  程  概  况  表"));
    QCOMPARE(w->box(13)->geometry(), QRect(175, 468, 203, 48));
    QCOMPARE(w->box(23)->geometry(), QRect(472, 593, 203, 32));

    // A text typed back before leaving the box is no change.
    w->box(1)->setFocus(Qt::TabFocusReason);
    // The change is judged by the box text on leaving, not by keystrokes: "abc" typed and erased
    // again leaves the text as it was, so nothing counts as changed.
    QTest::keyClicks(w->box(1), "abc");
    for (int i = 0; i < 3; ++i) QTest::keyClick(w->box(1), Qt::Key_Backspace);
    leave(w->box(1), w->box(2));
    QVERIFY(!w->changed());
    // Cancel keeps everything; closing right after typing in the last box still asks.
    w->box(23)->setFocus(Qt::TabFocusReason);
    // Typed keys and insert() both end up in the box text, which is later saved as "2026-1月".
    QTest::keyClicks(w->box(23), "2026-");
    w->box(23)->insert(QStringLiteral("1月"));
    s.prompt.answers = {Answer::Cancel};
    // Box 23 still has the focus, so the edit is only taken up at close; the question must be
    // asked anyway and Cancel must keep the window, its text and the project untouched.
    QVERIFY(!w->close());
    QCOMPARE(s.prompt.last(), std::string("是否保存更改工程概况表？"));
    QCOMPARE(s.prompt.asked.back().buttons, Buttons::YesNoCancel);
    QCOMPARE(s.prompt.asked.back().icon, Icon::Question);
    QCOMPARE(w->box(23)->text(), QStringLiteral("2026-1月"));
    QVERIFY(!s.project.isChanged());

    // Quotes of both kinds must survive the round trip through the database unchanged.
    w->box(2)->setText(QStringLiteral("含'引号\""));
    s.prompt.answers = {Answer::Yes};
    QVERIFY(w->close());
    QVERIFY(s.project.isChanged());
    std::vector<std::string> values;
    QVERIFY(loadOverview(s.project, values));
    // values is zero-based, so box k is values[k-1]: box 23 is values[22], box 2 is values[1] and
    // the prefilled box 16 is values[15].
    QCOMPARE(values[22], std::string("2026-1月"));
    QCOMPARE(values[1], std::string("含'引号\""));
    QCOMPARE(values[15], std::string("钻芯法"));
  }

  void overviewClosedWithoutChangesAsksNothing() {
    test::ScratchProject s;
    QVERIFY(s.open());
    auto* w = new OverviewWindow(s.project);
    test::showActive(*w);
    // Focus alone, with nothing typed, is no change, so closing asks nothing.
    w->box(5)->setFocus(Qt::TabFocusReason);
    QVERIFY(w->close());
    QVERIFY(s.prompt.asked.empty());
    // No: closes without writing.
    auto* again = new OverviewWindow(s.project);
    test::showActive(*again);
    again->box(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(again->box(3), "x");
    s.prompt.answers = {Answer::No};
    QVERIFY(again->close());
    // No closes the window but writes nothing, so the project stays unchanged.
    QVERIFY(!s.project.isChanged());
  }

  void constructionCommandOpensTheEditorThenTheList() {
    test::ScratchProject s;
    QVERIFY(s.open());
    QWidget main;
    ReportWindows windows(s.project, &main);
    // The table is empty, so the construction command opens the editor for a new row instead of
    // the list; the list is checked to be absent once it returns.
    onEditor([&s](ReportEditor* e) {
      QCOMPARE(e->windowTitle(), QStringLiteral("检测桩的设计施工资料表"));
      // As designed, wider only by what the pouring date needs to show whole.
      QCOMPARE(e->height(), 201);
      QVERIFY(e->width() >= 719);
      QVERIFY(e->field(7)->width() >
              e->field(7)->fontMetrics().horizontalAdvance(QStringLiteral("2025-11-08")));
      QVERIFY(e->field(10)->geometry().right() < e->findChild<QWidget*>("TPK0")->width());
      QVERIFY(e->findChild<QWidget*>("TPK0")->isVisibleTo(e));
      QVERIFY(!e->findChild<QWidget*>("TPK1")->isVisibleTo(e));
      QCOMPARE(e->importButton()->toolTip(), QStringLiteral("从EXCEL导入"));
      QCOMPARE(e->findChild<QLabel*>("label_BJ2")->text(), QStringLiteral("桩径\n（m）"));
      e->field(1)->setText("12-1");
      // A text that is no number stays as typed and is refused, not kept as 0.00.
      e->field(4)->setFocus(Qt::TabFocusReason);
      // A non-number stays as typed on leaving instead of being rewritten to 0.00; confirming is
      // then refused, the editor stays open, the message names the field and the value, the focus
      // returns to that field and no row is written.
      e->field(4)->setText("8.5m");
      leave(e->field(4), e->field(5));
      QCOMPARE(e->field(4)->text(), QStringLiteral("8.5m"));
      e->confirmButton()->click();
      QVERIFY(e->isVisible());
      QCOMPARE(s.prompt.last(), std::string("“设计桩顶标高(m)”必须是数字，“8.5m”不是数字，请重新输入。"));
      QVERIFY(e->field(4)->hasFocus());
      QVERIFY(!tableHasRows(s.project, ReportTable::Construction));
      e->field(4)->clear();
      // Leaving a number field rewrites it with two decimals.
      e->field(3)->setFocus(Qt::TabFocusReason);
      // Leaving a number field reformats it to two decimals: "12.5" becomes "12.50" and an emptied
      // field becomes "0.00".
      e->field(3)->setText("12.5");
      e->field(4)->setFocus(Qt::TabFocusReason);
      QCOMPARE(e->field(3)->text(), QStringLiteral("12.50"));
      e->field(5)->setFocus(Qt::TabFocusReason);
      QCOMPARE(e->field(4)->text(), QStringLiteral("0.00"));
      // Field 5 still has the focus when confirming, so it is rewritten like field 4 and is stored
      // as "0.00".
      e->field(7)->setText("2025-11-08");
      // Confirmed while BJ5 has the focus: rewritten as leaving it would.
      e->confirmButton()->click();
    });
    windows.runCommand(ReportTable::Construction);
    QVERIFY(!windows.list(ReportTable::Construction));
    std::vector<ReportRow> rows;
    QVERIFY(loadReportRows(s.project, ReportTable::Construction, rows));
    QCOMPARE(rows.size(), std::size_t(1));
    // Field k is stored as cells[k-1]: field 1 "12-1" is cells[0], field 3 "12.50" is cells[2] and
    // the date of field 7 is cells[6].
    QCOMPARE(rows[0].cells, (std::vector<std::string>{"12-1", "", "12.50", "0.00", "0.00", "", "2025-11-08", "", "", ""}));

    // Now that the table has a row, the same command opens the list instead of the editor.
    windows.runCommand(ReportTable::Construction);
    ReportListWindow* list = windows.list(ReportTable::Construction);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("施工资料列表"));
    QCOMPARE(list->list()->objectName(), QStringLiteral("QQYLBK"));
    QCOMPARE(test::rowCount(list->list()), 1);
    // Column 0 is hidden and column 1 numbers the rows from 1, so field k appears in column k+1:
    // field 3 "12.50" in column 4, the header of field 4 in column 5 and the date of field 7 in
    // column 8.
    QCOMPARE(test::cellText(list->list(), 0, 1), QStringLiteral("1"));
    QCOMPARE(test::cellText(list->list(), 0, 4), QStringLiteral("12.50"));
    QCOMPARE(test::headerText(list->list(), 5), QStringLiteral("设计桩顶标高(m)"));
    QVERIFY(list->list()->isColumnHidden(0));
    // The date shows whole (its designed width cut it to "2025-11...").
    QCOMPARE(test::cellText(list->list(), 0, 8), QStringLiteral("2025-11-08"));
    QVERIFY(list->list()->columnWidth(8) >
            list->list()->fontMetrics().horizontalAdvance(QStringLiteral("2025-11-08")));
    // closeAll() reports whether every report window closed; with nothing left unsaved it must
    // succeed.
    QVERIFY(windows.closeAll());
  }

  void listMenuMovesSortsAndDeletes() {
    test::ScratchProject s;
    QVERIFY(s.open());
    for (const char* p : {"10", "9", "2"})
      QVERIFY(addReportRow(s.project, ReportTable::Construction, {p, "1.00"}));
    // Resets the changed flag after the three inserts, so the check after moving the last row down
    // shows that the move wrote nothing.
    s.project.markSaved();
    QWidget main;
    ReportWindows windows(s.project, &main);
    windows.runCommand(ReportTable::Construction);
    ReportListWindow* list = windows.list(ReportTable::Construction);
    QVERIFY(list);
    const auto trigger = [list](const char* entry) {
      list->menu()->findChild<QAction*>(QString::fromUtf8(entry))->trigger();
    };
    // The last row down: nothing changes.
    list->select(2);
    // Moving the last row down is a no-op: the order, the changed flag and the selection all stay.
    trigger("向下移动");
    QCOMPARE(pile(s.project, 2), std::string("2"));
    QVERIFY(!s.project.isChanged());
    QCOMPARE(list->selectedIndex(), 2);
    trigger("向上移动");
    QCOMPARE(pile(s.project, 1), std::string("2"));
    QCOMPARE(list->selectedIndex(), 1);
    QCOMPARE(test::cellText(list->list(), 1, 2), QStringLiteral("2"));
    QCOMPARE(test::cellText(list->list(), 1, 0), QStringLiteral("2"));
    // Sorting compares pile numbers as numbers: "10", "9", "2" become 2, 9, 10, not the text order
    // "10", "2", "9".
    trigger("自动排序");
    QCOMPARE(pile(s.project, 0), std::string("2"));
    QCOMPARE(pile(s.project, 1), std::string("9"));
    QCOMPARE(pile(s.project, 2), std::string("10"));
    QCOMPARE(test::cellText(list->list(), 2, 2), QStringLiteral("10"));

    list->select(0);
    // No keeps all three rows; the question names the pile of the selected row.
    s.prompt.answers = {Answer::No};
    trigger("删除当前桩");
    QCOMPARE(s.prompt.last(), std::string("是否删除施工资料：2"));
    QCOMPARE(test::rowCount(list->list()), 3);
    s.prompt.answers = {Answer::Yes};
    trigger("删除当前桩");
    QCOMPARE(test::rowCount(list->list()), 2);
    QCOMPARE(pile(s.project, 0), std::string("9"));

    // Editing from the list steps through its rows, clamped at the ends; edits not
    // confirmed are dropped.
    list->select(0);
    // Only two rows (9 and 10) remain: Previous on the first row stays there, and two Next clicks
    // reach the last row and stay on it; "junk" set by code is discarded without a question when
    // stepping away.
    onEditor([](ReportEditor* e) {
      QCOMPARE(e->field(1)->text(), QStringLiteral("9"));
      e->field(2)->setText("junk");
      e->previousButton()->click();
      QCOMPARE(e->field(1)->text(), QStringLiteral("9"));
      QCOMPARE(e->field(2)->text(), QStringLiteral("1.00"));
      e->nextButton()->click();
      e->nextButton()->click();
      QCOMPARE(e->field(1)->text(), QStringLiteral("10"));
      e->field(10)->setText(QStringLiteral("中风化"));
      e->confirmButton()->click();
    });
    test::doubleClickRow(list->list(), 0);
    // Field 10 shows in list column 11, and only for row 1 ("10"), the row the editor was on when
    // confirming.
    QCOMPARE(test::cellText(list->list(), 1, 11), QStringLiteral("中风化"));
    QCOMPARE(test::cellText(list->list(), 0, 11), QString());
    // "新增" turns the editor to adding a row.
    onEditor([](ReportEditor* e) {
      // "新增" switches the editor to adding with emptied fields, and confirming appends the new
      // pile after the existing two, at index 2.
      e->newButton()->click();
      QVERIFY(e->adding());
      QVERIFY(e->field(1)->text().isEmpty());
      e->field(1)->setText("30#");
      e->confirmButton()->click();
    });
    trigger("编辑当前桩");
    QCOMPARE(test::rowCount(list->list()), 3);
    QCOMPARE(pile(s.project, 2), std::string("30#"));
    QVERIFY(windows.closeAll());
  }

  void conclusionsListAndImport() {
    test::ScratchProject s;
    QVERIFY(s.open());
    QWidget main;
    ReportWindows windows(s.project, &main);
    const std::string sheet = s.dir.filePath("j.csv").toStdString();
    {
      QFile f(QString::fromStdString(sheet));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Six lines follow the header, one of them blank, so five rows are expected.
      f.write(QStringLiteral("桩号,桩身类别\n1#,Ⅰ类\n2#,Ⅱ类\n3#,Ⅰ类\n,\n8#,Ⅰ类\n9#,Ⅲ类\n").toUtf8());
    }
    // A cancelled file dialog returns to the editor with what was typed; a file that is
    // no spreadsheet too.
    s.prompt.files = {std::nullopt, s.dir.filePath("none.xls").toStdString(), sheet};
    onEditor([&s](ReportEditor* e) {
      QCOMPARE(e->windowTitle(), QStringLiteral("自定义结论"));
      QVERIFY(e->findChild<QWidget*>("TPK1")->isVisibleTo(e));
      e->field(11)->setText("typed");
      e->importButton()->click();
      QVERIFY(e->isVisible());
      // A cancelled dialog leaves the editor open with its typed text.
      QCOMPARE(e->field(11)->text(), QStringLiteral("typed"));
      e->importButton()->click();
      QVERIFY(e->isVisible());
      // The error message only has to begin with this text; rfind with position 0 is a prefix
      // test.
      QVERIFY(s.prompt.last().rfind("无法读取表格文件！", 0) == 0);
      e->importButton()->click();
    });
    windows.runCommand(ReportTable::Conclusions);
    // The last file request made during the three imports must carry this title and filter.
    QCOMPARE(s.prompt.requests.back().title, std::string("导入报告结论"));
    QCOMPARE(s.prompt.requests.back().filter, std::string("表格文件 (*.xls *.xlsx *.csv);;所有文件 (*)"));
    QCOMPARE(s.prompt.last(), std::string("已导入5行。"));
    // The command ran again and shows the list.
    ReportListWindow* list = windows.list(ReportTable::Conclusions);
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("文字报告结论"));
    QCOMPARE(list->list()->objectName(), QStringLiteral("JLLBK"));
    QCOMPARE(test::rowCount(list->list()), 5);
    QCOMPARE(test::cellText(list->list(), 4, 2), QStringLiteral("9#"));
    QCOMPARE(test::headerText(list->list(), 4), QStringLiteral("砼抗压强度(MPa)"));
    // Sorting is offered only for the construction list; in the conclusions list the entry exists
    // but is disabled.
    QVERIFY(!list->menu()->findChild<QAction*>(QStringLiteral("自动排序"))->isEnabled());
    QVERIFY(windows.closeAll());
  }

  // Typed edits are never dropped without the question: Esc, the close button, "新增" and
  // stepping to the next row all ask first.
  void editorAsksBeforeTypedEditsAreLost() {
    test::ScratchProject s;
    QVERIFY(s.open());
    // Two rows, then markSaved, so any change seen later comes from the editor.
    QVERIFY(addReportRow(s.project, ReportTable::Construction, {"1#", "1.20", "12.50"}));
    QVERIFY(addReportRow(s.project, ReportTable::Construction, {"2#", "1.20", "13.00"}));
    s.project.markSaved();
    QWidget main;
    ReportWindows windows(s.project, &main);
    windows.runCommand(ReportTable::Construction);
    ReportListWindow* list = windows.list(ReportTable::Construction);
    QVERIFY(list);
    list->select(0);
    onEditor([&s](ReportEditor* e) {
      e->field(3)->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(e->field(3), "20.5");
      QVERIFY(e->isModified());
      // Cancel: everything stays as typed.
      s.prompt.answers = {Answer::Cancel};
      // Escape with typed edits asks the three-button question; Cancel keeps the editor open with
      // "20.5" still typed.
      QTest::keyClick(e, Qt::Key_Escape);
      QVERIFY(e->isVisible());
      QCOMPARE(s.prompt.last(), std::string("是否保存？"));
      QCOMPARE(s.prompt.asked.back().buttons, Buttons::YesNoCancel);
      QCOMPARE(e->field(3)->text(), QStringLiteral("20.5"));
      s.prompt.answers = {Answer::Cancel};
      // Next and "新增" answered with Cancel both leave the editor where it was: still on "1#", not
      // adding.
      e->nextButton()->click();
      QCOMPARE(e->field(1)->text(), QStringLiteral("1#"));
      s.prompt.answers = {Answer::Cancel};
      e->newButton()->click();
      QVERIFY(!e->adding());
      // Yes when stepping: saved, then the next row.
      s.prompt.answers = {Answer::Yes};
      // Yes saves the typed "20.5" first, stored as "20.50", then steps to "2#" with a clean
      // editor.
      e->nextButton()->click();
      QCOMPARE(e->field(1)->text(), QStringLiteral("2#"));
      QVERIFY(!e->isModified());
      // No on the close button: closed without writing.
      e->field(1)->setFocus(Qt::TabFocusReason);
      // The "x" typed into field 1 of "2#" is dropped by No, so rows[1] keeps "2#".
      QTest::keyClicks(e->field(1), "x");
      s.prompt.answers = {Answer::No};
      QVERIFY(e->close());
    });
    // Opens the editor on the selected row 0 and returns once the editor is closed.
    list->editSelected();
    std::vector<ReportRow> rows;
    QVERIFY(loadReportRows(s.project, ReportTable::Construction, rows));
    QCOMPARE(rows[0].cells[2], std::string("20.50"));
    QCOMPARE(rows[1].cells[0], std::string("2#"));
    // The list shows what was saved.
    QCOMPARE(list->rows()[0].cells[2], std::string("20.50"));
    QVERIFY(windows.closeAll());
  }

  // A real message box ends the import: the progress window is gone before it, the box
  // stands over the editor and closes with Enter, and the list comes up usable.
  void importEndsWithOneMessageOverTheEditor() {
    // A project of its own instead of ScratchProject, so that BoxesWithFiles shows real message
    // boxes while still supplying the file name.
    QTemporaryDir dir;
    test::BoxesWithFiles prompt;
    ProjectDatabase project(prompt);
    const std::string path = dir.filePath("p.gcs").toStdString();
    QVERIFY(project.createFile(path) && project.openFile(path) == OpenError::None);
    const std::string sheet = dir.filePath("c.csv").toStdString();
    {
      QFile f(QString::fromStdString(sheet));
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Three lines with no header line give three rows.
      f.write("1#,1.20,12.5\n2#,1.20,13\n3#,1.20,14\n");
    }
    prompt.files = {sheet};
    QWidget main;
    // Gives the boxes a shown parent window to belong to.
    prompt.setParent(&main);
    main.show();
    ReportWindows windows(project, &main);
    // Used only to check the message box parent after the editor is gone, never dereferenced.
    ReportEditor* editor = nullptr;  // only compared once it is gone
    test::SlowAnswerer answerer;
    onEditor([&editor](ReportEditor* e) {
      editor = e;
      e->importButton()->click();
    });
    windows.runCommand(ReportTable::Construction);
    // Only one window, a QMessageBox, came to the front during the import; no progress window was
    // showing when it did, and its parent is the editor.
    QCOMPARE(answerer.inFront, QStringList{"QMessageBox"});
    QCOMPARE(answerer.answered.size(), std::size_t(1));
    QCOMPARE(answerer.answered[0].text, QStringLiteral("已导入3行。"));
    QVERIFY(!answerer.answered[0].progressShown);
    QVERIFY(answerer.answered[0].parent == editor);
    // No modal widget is left once the command returns, and the list that follows is visible with
    // the three rows.
    QVERIFY(!QApplication::activeModalWidget());
    ReportListWindow* list = windows.list(ReportTable::Construction);
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->rows().size(), std::size_t(3));
    QVERIFY(windows.closeAll());
  }
};

QTEST_MAIN(ReportWindowsTest)
#include "report_windows_test.moc"
