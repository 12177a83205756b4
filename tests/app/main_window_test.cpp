// Drives the main window on the offscreen platform with scripted answers.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <deque>
#include <optional>

#include "app/about_window.h"
#include "app/add_hole_dialog.h"
#include "app/chart_area.h"
#include "app/main_window.h"
#include "main_window_test_support.h"
#include "common/app_settings.h"
#ifndef Q_MOC_RUN  // the meta-object compiler does not read identifiers in Chinese
#include "records/current_hole.h"
#include "records/hole_edit.h"
#include "records/derived_values.h"
#endif
#include "store/sql_database.h"
#include "ui/qt_text.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// A question the test did not script fails the test.
struct FakePrompt : ScriptedAnswers {};

// Records the help page the window asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Each URL passed to the open slot, in arrival order. The help test expects exactly one entry,
  // ending in HELP.html, when a browser is present, and none when it is not.
  QList<QUrl> urls;
 public slots:
  // QDesktopServices::setUrlHandler looks this slot up by the string "open". Renaming it breaks
  // the help test unless that string changes too.
  void open(const QUrl& url) { urls.push_back(url); }
};

// Turns the UTF-8 literals of this file, most of them Chinese, into QString so they can be
// compared with widget text and window titles.
QString u(const char* s) { return QString::fromUtf8(s); }

// Sends one wheel event to the centre of w. A positive notchesAway scrolls away from the user.
// Each notch is the standard angle delta of 120, so wheelOn(bar, 3) sends a vertical delta of 360.
void wheelOn(QWidget* w, int notchesAway) {
  const QPointF pos(w->width() / 2.0, w->height() / 2.0);
  // The pixel delta is left empty so only the angle delta counts. NoScrollPhase with inverted
  // false describes a plain mouse wheel rather than a touchpad gesture.
  QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, notchesAway * 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers synchronously, so the caller can read the scroll bar value on the very next
  // line.
  QApplication::sendEvent(w, &e);
}

// Key presses carrying the text, as an input method delivers Chinese text.
void typeInto(QWidget* w, const QString& text) {
  // Qt::Key_unknown with the text attached makes the line edit insert the event's text, not a
  // character from the key code. A whole Chinese phrase therefore arrives in one press, as an
  // input method commits it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Types into a header box and leaves it, as the user does.
void typeAndLeave(MainWindow& w, const char* box, const QString& text) {
  // Qt delivers focus-in and focus-out only within the active window. Without this the box would
  // never see its focus leave, and the window would not take the typed value.
  if (!w.isActiveWindow()) {
    w.activateWindow();
    // On failure, QVERIFY returns from this helper only. The failure is still recorded, but the
    // calling test goes on with the next line.
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }
  // box() returns null for the read-only ZKSD19, which only anyBox() finds (see
  // headerBoxesSitOnThePage). Only editable box names belong here.
  QLineEdit* edit = w.chartArea()->page()->box(box);
  edit->setFocus();
  // Selecting everything first makes the typed text replace the old contents rather than join
  // them.
  edit->selectAll();
  typeInto(edit, text);
  // Moving the focus to the scroll bar is the leaving step. The tests read the stored or
  // normalised value straight after this returns.
  w.chartArea()->focusScrollBar();
}

// What the file holds as last saved, read on a connection of its own.
QString savedText(const std::string& path, const std::string& sql) {
  // A connection of its own sees only what was written to the file, not what the window still
  // holds unsaved on its own connection.
  SqlDatabase db;
  // The marker string makes a comparison fail with a readable value when the file cannot be opened
  // read-only with the project key.
  if (!db.open(path, projectKey(), OpenMode::ReadOnly)) return QStringLiteral("<unreadable>");
  return qs(db.scalarText(sql));
}

}  // namespace

// QtTest runs private slots in the order they are declared here, not the order of the definitions
// below.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void menuBarInOrder();
  void commandsBeforeAProjectIsOpen();
  void toolbarIconsAndTips();
  void newProjectAsksForTheFileAndEnablesCommands();
  void cancelAtExitKeepsTheProgram();
  void wheelAndScrollMoveThePage();
  void rightClickOpensTheColumnMenus();
  void narrowingKeepsThePageWidth();
  void zoomScalesTheViewOnly();
  void headerBoxesSitOnThePage();
  void helpOpensTheShippedPage();
  void aboutWindowIsCentredAndCloses();
  void newProjectShowsTheFirstHole();
  void savingStoresTheEditedBox();
  void answeringNoAtExitKeepsOnlyTheSavedChange();
  void scaleBoxAcceptsAndRefuses();
  void holeNumberBoxRenames();
  void numberAndDateBoxesAreNormalised();
  void deletingTheHoleShowsTheNextOne();
  void customConclusionsFollowTheSetting();
  void startUpOpensTheFirstArgument();
  void backupAsksForItsOwnFile();
  void controlWheelZooms();
  void screenshot();
};

// The setting is written and saved in a first window. A second window then reads it at startUp, so
// the action's enabled state comes from the file.
void MainWindowTest::customConclusionsFollowTheSetting() {
  QTemporaryDir dir;
  const std::string path = ss(dir.filePath(QStringLiteral("conclusions.gcs")));
  FakePrompt prompt;
  {
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    newProjectWithHole(w, prompt, path);
    QVERIFY(w.project().writeSetting("结论", "1"));
    w.commands().action(Command::Save)->trigger();
    // close() returns true here because the save just before leaves nothing to ask about.
    QVERIFY(w.close());
  }
  MainWindow w(&prompt);
  // Stands in for the conclusions window, which comes with the report data.
  w.commands().setHandler(Command::CustomConclusions, [] {});
  // Before a project is open the action stays disabled even though it has a handler.
  QVERIFY(!w.commands().action(Command::CustomConclusions)->isEnabled());
  w.startUp({path});
  QVERIFY(w.commands().action(Command::CustomConclusions)->isEnabled());
  // Writing the setting alone does not change the action. Only the call to
  // setProjectCommandsEnabled(true) on the next line re-reads it and disables the action.
  QVERIFY(w.project().writeSetting("结论", "0"));
  w.setProjectCommandsEnabled(true);
  QVERIFY(!w.commands().action(Command::CustomConclusions)->isEnabled());
  // Leaves a No queued for a save question after the setting was written in this window.
  prompt.answers.push_back(Answer::No);
}

void MainWindowTest::startUpOpensTheFirstArgument() {
  QTemporaryDir dir;
  const std::string path = ss(dir.filePath(QStringLiteral("arg.gcs")));
  {
    FakePrompt prompt;
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    newProjectWithHole(w, prompt, path);
    w.commands().action(Command::Save)->trigger();
    QVERIFY(w.close());
  }
  // A fresh prompt, so this window's answers and recorded questions start empty.
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({path});
  QVERIFY(w.project().isOpen());
  // An opened project puts its path between full-width brackets. The trailing [*] is Qt's
  // placeholder for the window-modified mark.
  QCOMPARE(w.windowTitle(), u("Corvane - ［") + qs(path) + u("］[*]"));
  QVERIFY(w.commands().action(Command::Save)->isEnabled());
  // After opening from the argument, the focus waits on the page's scroll bar and not in a header
  // box.
  QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.chartArea()->scrollBar()));

  // The missing-file window gets its own prompt so its error message is recorded apart from the
  // first window's.
  FakePrompt prompt2;
  MainWindow missing(&prompt2);
  missing.show();
  missing.startUp({ss(dir.filePath(QStringLiteral("none.gcs")))});
  QVERIFY(!missing.project().isOpen());
  QVERIFY(!missing.commands().action(Command::Save)->isEnabled());
  // A failed open leaves "Corvane[*]". With no argument at all, commandsBeforeAProjectIsOpen
  // expects plain "Corvane".
  QCOMPARE(missing.windowTitle(), u("Corvane[*]"));
}

void MainWindowTest::backupAsksForItsOwnFile() {
  QTemporaryDir dir;
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("src.gcs"))));
  w.commands().action(Command::Save)->trigger();
  const std::string copy = ss(dir.filePath(QStringLiteral("copy.gcs")));
  // The queued path is what the scripted file dialog hands back for the next file request.
  prompt.files.push_back(copy);
  // Toolbar position 3 is the backup button (see the tip map in toolbarIconsAndTips).
  w.commands().toolbarAction(3)->trigger();
  const FileRequest& r = prompt.requests.back();
  QCOMPARE(r.name, std::string("DRDHK"));
  QCOMPARE(r.title, std::string("另存工程"));
  QVERIFY(r.save);
  QCOMPARE(r.defaultSuffix, std::string("gcs"));
  // The copy holds the hole ZK1 that newProjectWithHole created and saved.
  QCOMPARE(savedText(copy, "select 孔号 from 桩号孔号表"), u("ZK1"));
}

void MainWindowTest::controlWheelZooms() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.resize(960, 800);
  w.show();
  PageCanvas* page = w.chartArea()->page();
  QScrollBar* bar = w.chartArea()->scrollBar();
  // The point is in the page's own coordinates. The global position is mapped from the page, so
  // both describe the same spot.
  const QPointF pos(100, 100);
  QWheelEvent e(pos, page->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &e);
  // One notch toward the user with Ctrl held takes the zoom from its start to 0.9, one step of
  // 0.1. The scroll bar is not moved.
  QCOMPARE(page->zoom(), 0.9);
  QCOMPARE(bar->value(), 0);
  // Without Ctrl the wheel over the page scrolls it.
  wheelOn(page, -1);
  // Without the modifier the same notch moves the bar to 50 and leaves the zoom at 0.9.
  QCOMPARE(bar->value(), 50);
  QCOMPARE(page->zoom(), 0.9);
}

void MainWindowTest::newProjectShowsTheFirstHole() {
  QTemporaryDir dir;
  const std::string path = ss(dir.filePath(QStringLiteral("first.gcs")));
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  newProjectWithHole(w, prompt, path);
  QVERIFY(w.project().isOpen());
  PageCanvas* page = w.chartArea()->page();
  QCOMPARE(page->box("ZXKH")->text(), u("ZK1"));
  // A new hole starts at the scale 1:100.
  QCOMPARE(page->box("BL")->text(), u("1:100"));
  // ZKSD19 is read-only and reached only through anyBox(). It shows a zero depth as 0.00m.
  QCOMPARE(page->anyBox("ZKSD19")->text(), u("0.00m"));
  QCOMPARE(w.currentHole().孔号, std::string("ZK1"));
  // The frame of the page is drawn: its top-left corner line.
  QCOMPARE(page->image().pixelColor(121, 140), QColor(Qt::black));
  // The first hole asks nothing, and the focus waits in the hole-number box.
  QVERIFY(prompt.asked.empty());
  // Creating the first hole asks nothing. The focus is left in the hole-number box, unlike opening
  // a file, which focuses the scroll bar.
  QCOMPARE(w.focusWidget(), static_cast<QWidget*>(page->box("ZXKH")));
  QVERIFY(page->box("GCMC")->isVisible());
  // A box selects its whole text when it gets the focus.
  w.activateWindow();
  // The focus and selection steps below need the window to be active.
  QVERIFY(QTest::qWaitForWindowActive(&w));
  page->box("GCMC")->setText(u("某工程"));
  page->box("GCMC")->setFocus();
  // QTRY_COMPARE keeps processing events until the selection appears or the timeout passes, so the
  // selection may happen after setFocus returns.
  QTRY_COMPARE(page->box("GCMC")->selectedText(), u("某工程"));
  // The first hole is part of the new file before anything is saved.
  QCOMPARE(savedText(path, "select 孔号 from 桩号孔号表"), u("ZK1"));
}

void MainWindowTest::savingStoresTheEditedBox() {
  QTemporaryDir dir;
  const std::string path = ss(dir.filePath(QStringLiteral("save.gcs")));
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  newProjectWithHole(w, prompt, path);
  // Typed, not left: "保存" itself moves the focus so the box is written first.
  QLineEdit* box = w.chartArea()->page()->box("GCMC");
  // The text is typed with the focus still in the box, so Save has to commit the box itself.
  box->setFocus();
  typeInto(box, u("某大桥桩基检测"));
  w.commands().action(Command::Save)->trigger();
  // Save clears the changed flag and moves the focus to the scroll bar, which is what writes the
  // box before the file is saved.
  QVERIFY(!w.project().isChanged());
  QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.chartArea()->scrollBar()));
  QCOMPARE(savedText(path, "select 工程名称 from 桩号孔号表"), u("某大桥桩基检测"));
}

void MainWindowTest::answeringNoAtExitKeepsOnlyTheSavedChange() {
  QTemporaryDir dir;
  const std::string path = ss(dir.filePath(QStringLiteral("no.gcs")));
  FakePrompt prompt;
  {
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    newProjectWithHole(w, prompt, path);
    // The first edit is saved and the second is not. The No at close must keep the first and drop
    // the second.
    typeAndLeave(w, "GCMC", u("第一次"));
    w.commands().action(Command::Save)->trigger();
    typeAndLeave(w, "JCDW", u("第二次"));
    QVERIFY(w.project().isChanged());
    prompt.answers.push_back(Answer::No);
    QVERIFY(w.close());
    QCOMPARE(prompt.last(), std::string("数据已改变，是否保存？"));
  }
  QCOMPARE(savedText(path, "select 工程名称 from 桩号孔号表"), u("第一次"));
  // ifnull turns an untouched NULL column into an empty string, which compares equal to an empty
  // QString.
  QCOMPARE(savedText(path, "select ifnull(检测单位,'') from 桩号孔号表"), QString());

  // Closing while a box is still being typed in asks, and Yes keeps the text.
  MainWindow again(&prompt);
  again.show();
  again.startUp({path});
  // showHole takes a row id. The file reopened here holds only the one hole.
  again.showHole(1);
  QLineEdit* box = again.chartArea()->page()->box("BZ");
  box->setFocus();
  // The box is never left, so closing must still notice the pending text and ask.
  typeInto(box, u("王工"));
  prompt.answers.push_back(Answer::Yes);
  QVERIFY(again.close());
  QCOMPARE(prompt.last(), std::string("数据已改变，是否保存？"));
  QCOMPARE(savedText(path, "select 检测 from 桩号孔号表"), u("王工"));
}

void MainWindowTest::scaleBoxAcceptsAndRefuses() {
  QTemporaryDir dir;
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("scale.gcs"))));
  QLineEdit* bl = w.chartArea()->page()->box("BL");
  // The full-width colon is accepted and shown as an ASCII colon. The number after it, 200, goes
  // to both the current hole and the file.
  typeAndLeave(w, "BL", u("1：200"));
  QCOMPARE(bl->text(), u("1:200"));
  QCOMPARE(w.currentHole().比例, 200);
  QCOMPARE(w.project().db().scalarInteger("select 比例 from 桩号孔号表"), 200LL);
  QVERIFY(prompt.asked.empty());
  // Each of these is refused: a zero denominator, a missing denominator, or no "1:" prefix at all.
  for (const char* bad : {"1:0", "1:", "200"}) {
    // Cleared on every round so texts() holds only that round's message.
    prompt.asked.clear();
    typeAndLeave(w, "BL", u(bad));
    QCOMPARE(prompt.texts(), std::vector<std::string>{"比例尺输入有误！"});
    // The refused text stays in the box while the hole keeps the last good scale of 200.
    QCOMPARE(bl->text(), u(bad));
    QCOMPARE(w.currentHole().比例, 200);
  }
  prompt.asked.clear();
  typeAndLeave(w, "BL", u("1:150"));
  QVERIFY(prompt.asked.empty());
  QCOMPARE(w.currentHole().比例, 150);
  QCOMPARE(bl->text(), u("1:150"));
}

void MainWindowTest::holeNumberBoxRenames() {
  QTemporaryDir dir;
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("rename.gcs"))));
  // A second hole, not copied from the first.
  prompt.answers.push_back(Answer::No);
  answerAddHole(u("ZK2"));
  w.commands().action(Command::AddHole)->trigger();
  QCOMPARE(w.currentHole().孔号, std::string("ZK2"));
  QLineEdit* zxkh = w.chartArea()->page()->box("ZXKH");

  prompt.asked.clear();
  typeAndLeave(w, "ZXKH", u("ZK1"));
  // A duplicate number is refused and the focus stays in the box for correction.
  QCOMPARE(prompt.texts(), std::vector<std::string>{"ZK1已存在。"});
  QCOMPARE(w.focusWidget(), static_cast<QWidget*>(zxkh));
  QCOMPARE(w.currentHole().孔号, std::string("ZK2"));

  prompt.asked.clear();
  typeAndLeave(w, "ZXKH", u("ZK＃3"));
  QVERIFY(prompt.asked.empty());
  // The full-width ＃ is normalised to '#' both on screen and in the stored row.
  QCOMPARE(zxkh->text(), u("ZK#3"));
  QCOMPARE(w.currentHole().孔号, std::string("ZK#3"));
  QCOMPARE(w.project().db().scalarInteger("select count(*) from 桩号孔号表 where 孔号='ZK#3'"), 1LL);

  // asked was cleared at the previous step and stayed empty, so texts() holds only the message for
  // this blank entry.
  typeAndLeave(w, "ZXKH", u("   "));
  QCOMPARE(prompt.texts(), std::vector<std::string>{"请输入钻芯孔号。"});
  QCOMPARE(w.currentHole().孔号, std::string("ZK#3"));

  // A pasted tab or line break is refused in the box and in the window "增加新孔".
  prompt.asked.clear();
  zxkh->setFocus();
  zxkh->setText(u("ZK\t4"));
  // setText alone leaves the modified flag clear. This line sets it as a paste leaves it.
  zxkh->setModified(true);  // as a paste leaves it
  w.chartArea()->focusScrollBar();
  QCOMPARE(prompt.texts(), std::vector<std::string>{hole_text::kControlCharacter});
  QCOMPARE(w.focusWidget(), static_cast<QWidget*>(zxkh));
  QCOMPARE(w.currentHole().孔号, std::string("ZK#3"));
  // The user puts the number right before going on.
  zxkh->setText(u("ZK#3"));
  w.chartArea()->focusScrollBar();
  prompt.asked.clear();
  answerAddHole(u("ZK\n5"));
  w.commands().action(Command::AddHole)->trigger();
  QCOMPARE(prompt.texts(), std::vector<std::string>{hole_text::kControlCharacter});
  // Only ZK1 and ZK#3 remain; the name with a line break was never inserted.
  QCOMPARE(w.project().db().scalarInteger("select count(*) from 桩号孔号表"), 2LL);
}

void MainWindowTest::deletingTheHoleShowsTheNextOne() {
  QTemporaryDir dir;
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("delete.gcs"))));
  prompt.answers.push_back(Answer::No);  // "是否利用本孔数据?"
  answerAddHole(u("ZK2"));
  // Toolbar position 7 is the new-hole button; it takes the queued No and the queued name.
  w.commands().toolbarAction(7)->trigger();
  QCOMPARE(w.chartArea()->page()->box("ZXKH")->text(), u("ZK2"));
  // Answering No at position 11, the delete button, keeps ZK2 as the current hole.
  prompt.answers.push_back(Answer::No);
  w.commands().toolbarAction(11)->trigger();
  QCOMPARE(w.currentHole().孔号, std::string("ZK2"));
  prompt.answers.push_back(Answer::Yes);
  w.commands().action(Command::DeleteHole)->trigger();
  QCOMPARE(prompt.last(), std::string("是否删除当前孔 ZK2 ？"));
  // With ZK2 deleted, the only remaining hole, ZK1, is shown.
  QCOMPARE(w.currentHole().孔号, std::string("ZK1"));
  QCOMPARE(w.chartArea()->page()->box("ZXKH")->text(), u("ZK1"));
  prompt.answers.push_back(Answer::Yes);
  w.commands().action(Command::DeleteHole)->trigger();
  // Deleting the last hole leaves an empty current hole, a blank number box and no rows in the
  // table.
  QVERIFY(w.currentHole().孔号.empty());
  QCOMPARE(w.chartArea()->page()->box("ZXKH")->text(), QString());
  QCOMPARE(w.project().db().scalarInteger("select count(*) from 桩号孔号表"), 0LL);
}

void MainWindowTest::numberAndDateBoxesAreNormalised() {
  QTemporaryDir dir;
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("boxes.gcs"))));
  PageCanvas* page = w.chartArea()->page();
  typeAndLeave(w, "ZDBG", u("12.5"));
  // Numbers are shown with two decimals and the metre unit. 12.5 is exact in float, so the hole
  // holds exactly 12.5f.
  QCOMPARE(page->box("ZDBG")->text(), u("12.50m"));
  QCOMPARE(w.currentHole().桩顶标高, 12.5f);
  typeAndLeave(w, "SJZJ", u("1.2"));
  QCOMPARE(page->box("SJZJ")->text(), u("1.20m"));
  typeAndLeave(w, "KKRQ", u("2008-3-5"));
  // The date is rewritten with zero-padded month and day: 2008-3-5 becomes 2008年03月05日, and the
  // hole stores that same string.
  QCOMPARE(page->box("KKRQ")->text(), u("2008年03月05日"));
  QCOMPARE(w.currentHole().开孔日期, std::string("2008年03月05日"));
  // The boxes keep what the file holds after a redraw.
  w.commands().action(Command::ChartView)->trigger();
  QCOMPARE(page->box("KKRQ")->text(), u("2008年03月05日"));
  QCOMPARE(page->box("ZDBG")->text(), u("12.50m"));
}

void MainWindowTest::menuBarInOrder() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  QStringList titles;
  for (QAction* a : w.menuBar()->actions()) titles << a->text();
  QCOMPARE(titles, (QStringList{u("文件(&F)"), u("柱状图&D)"), u("设置(&S)"), u("成果报告(&R)"),
                                u("帮助(&H)")}));
  QStringList file;
  // The first menu-bar entry is the file menu. Separators are recorded as "—" so their places are
  // checked too.
  for (QAction* a : w.menuBar()->actions().front()->menu()->actions())
    file << (a->isSeparator() ? u("—") : a->text());
  QCOMPARE(file, (QStringList{u("新建工程"), u("打开工程"), u("最近打开的工程"), u("导入数据"), u("保存"), u("备份"),
                              u("—"), u("打印"), u("导出"), u("—"), u("退出")}));
  QStringList exports;
  // commands().menu() finds a menu by its title, submenus included.
  for (QAction* a : w.commands().menu(u("导出"))->actions()) exports << a->text();
  QCOMPARE(exports, (QStringList{u("PDF"), u("SVG"), u("PNG"), u("DXF")}));
  QStringList chart;
  for (QAction* a : w.commands().menu(u("柱状图&D)"))->actions())
    chart << (a->isSeparator() ? u("—") : a->text());
  QCOMPARE(chart, (QStringList{u("撤销"), u("重做"), u("—"), u("增加"), u("编辑"), u("删除"), u("查看"), u("—"), u("数据检索"),
                               u("钻孔整合"), u("—"), u("编辑预览"), u("钻孔列表"), u("数据列表")}));
  QStringList sources;
  for (QAction* a : w.commands().menu(u("原始资料"))->actions())
    sources << (a->isSeparator() ? u("—") : a->text());
  QCOMPARE(sources, (QStringList{u("工程概况"), u("施工资料"), u("自定义结论"), u("—"), u("资料校对")}));
  QStringList report;
  for (QAction* a : w.commands().menu(u("成果报告(&R)"))->actions())
    report << (a->isSeparator() ? u("—") : a->text());
  QCOMPARE(report, (QStringList{u("原始资料"), u("—"), u("抗压强度"), u("生成文字报告…")}));
  QStringList samples;
  for (QAction* a : w.commands().sampleMenu()->actions())
    samples << (a->isSeparator() ? u("—") : a->text());
  QCOMPARE(samples, (QStringList{u("添加/插入取样"), u("编辑取样数据"), u("删除取样数据"), u("—"),
                                 u("添加/插入标贯"), u("编辑标贯数据"), u("删除标贯数据")}));
  // The two right-click menus are reached through their own accessors rather than by title.
  QCOMPARE(w.commands().layerMenu()->title(), u("改分层"));
  QCOMPARE(w.commands().sampleMenu()->title(), u("改取样标贯"));
}

void MainWindowTest::commandsBeforeAProjectIsOpen() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  QCOMPARE(w.windowTitle(), u("Corvane"));
  QVERIFY(!w.commands().menu(u("柱状图&D)"))->menuAction()->isEnabled());
  QVERIFY(!w.commands().menu(u("成果报告(&R)"))->menuAction()->isEnabled());
  QVERIFY(!w.commands().menu(u("导入数据"))->menuAction()->isEnabled());
  QVERIFY(!w.commands().menu(u("导出"))->menuAction()->isEnabled());
  for (Command c : {Command::Save, Command::Backup, Command::Print, Command::ChartStyle,
                    Command::Settings, Command::ExportPdf, Command::ExportSvg,
                    Command::ExportPng, Command::ExportDxf})
    QVERIFY(!w.commands().action(c)->isEnabled());
  // The settings button needs a project like its menu item.
  QVERIFY(!w.commands().toolbarAction(19)->isEnabled());
  // Positions without a button return null and are skipped. Every button present from 2 to 18 must
  // be disabled.
  for (int pos = 2; pos <= 18; ++pos)
    if (QAction* a = w.commands().toolbarAction(pos)) QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
  // Positions 0, 1 and 21 are new project, open project and help, which need no project.
  QVERIFY(w.commands().toolbarAction(0)->isEnabled());
  QVERIFY(w.commands().toolbarAction(1)->isEnabled());
  QVERIFY(w.commands().toolbarAction(21)->isEnabled());
  QVERIFY(w.commands().action(Command::NewProject)->isEnabled());
  QVERIFY(w.commands().action(Command::OpenProject)->isEnabled());
  QVERIFY(w.commands().action(Command::Help)->isEnabled());
  QVERIFY(w.commands().action(Command::About)->isEnabled());
  QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.chartArea()->scrollBar()));

  // "打开工程" works: it asks for a file with the project dialog.
  w.commands().action(Command::OpenProject)->trigger();
  // The scripted prompt records the file request. No file is queued, so nothing is opened.
  QCOMPARE(prompt.requests.size(), size_t(1));
  QCOMPARE(prompt.requests[0].title, std::string("打开工程"));
  QCOMPARE(prompt.requests[0].name, std::string("工程"));
  QVERIFY(!prompt.requests[0].save);
}

void MainWindowTest::toolbarIconsAndTips() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  QToolBar* bar = w.commands().toolbar();
  QCOMPARE(bar->objectName(), u("GJT"));
  QCOMPARE(bar->iconSize(), QSize(24, 24));
  const std::map<int, const char*> tips = {{0, "新建工程"}, {1, "打开工程"}, {2, "保存"},
                                           {3, "备份"}, {5, "打印"}, {7, "新孔"}, {8, "上一孔"},
                                           {9, "下一孔"}, {10, "另一孔"}, {11, "删除当前孔"},
                                           {13, "编辑预览"}, {14, "钻孔列表"}, {15, "数据列表"},
                                           {17, "抗压强度"}, {19, "柱状图样式"}, {21, "使用帮助"}};
  // Positions missing from the map, such as 4 and 6, must hold no action at all.
  for (int pos = 0; pos < CommandMap::kToolbarPositions; ++pos) {
    QAction* a = w.commands().toolbarAction(pos);
    auto it = tips.find(pos);
    if (it == tips.end()) {
      QVERIFY(a == nullptr);
      continue;
    }
    QVERIFY(a);
    // Only the start of the tip is compared, so text after the name is free.
    QVERIFY2(a->toolTip().startsWith(u(it->second)), qPrintable(a->toolTip()));
    QVERIFY(!a->icon().isNull());
    QVERIFY(bar->actions().contains(a));
  }
  // One action per command: the toolbar button is the menu item.
  QCOMPARE(w.commands().toolbarAction(2), w.commands().action(Command::Save));
  QCOMPARE(w.statusBar()->objectName(), u("ZTT1"));
  QCOMPARE(w.statusPart(1)->width(), 150);
  QCOMPARE(w.statusPart(2)->width(), 300);
}

void MainWindowTest::newProjectAsksForTheFileAndEnablesCommands() {
  QTemporaryDir dir;
  const std::string path = ss(dir.filePath(QStringLiteral("a.gcs")));
  FakePrompt prompt;
  prompt.files.push_back(path);
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  // The add-hole window opens at the end; close it.
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<AddHoleDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  w.commands().action(Command::NewProject)->trigger();
  QCOMPARE(prompt.requests.size(), size_t(1));
  const FileRequest& r = prompt.requests[0];
  QVERIFY(r.save);
  QCOMPARE(r.name, std::string("工程"));
  QCOMPARE(r.title, std::string("新建工程"));
  QCOMPARE(r.filter, std::string("钻芯数据文件 (*.gcs);;所有文件 (*)"));
  QCOMPARE(r.defaultSuffix, std::string("gcs"));
  // The path comes from the queued file answer, and the title shows it.
  QVERIFY(w.project().isOpen());
  QCOMPARE(w.windowTitle(), u("Corvane - ［") + qs(path) + u("］[*]"));
  QVERIFY(w.commands().menu(u("柱状图&D)"))->menuAction()->isEnabled());
  QVERIFY(w.commands().action(Command::Save)->isEnabled());
  QVERIFY(w.commands().action(Command::Backup)->isEnabled());
  // A new project leaves the custom conclusions off; only the setting of "1" turns them on.
  QVERIFY(!w.commands().action(Command::CustomConclusions)->isEnabled());
}

void MainWindowTest::cancelAtExitKeepsTheProgram() {
  QTemporaryDir dir;
  const std::string path = ss(dir.filePath(QStringLiteral("b.gcs")));
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<AddHoleDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  // Creates the project at the path without a file dialog. The single-shot above still closes the
  // add-hole window.
  QVERIFY(w.lifecycle().newProjectAt(path));
  // Forces the unsaved state, so close must ask the save question.
  w.project().markChanged();
  prompt.answers.push_back(Answer::Cancel);
  // Cancel makes close() return false and keeps the window, the project and its changes.
  QVERIFY(!w.close());
  QVERIFY(w.isVisible());
  QVERIFY(w.project().isOpen());
  QVERIFY(w.project().isChanged());
  QCOMPARE(prompt.last(), std::string("数据已改变，是否保存？"));
  prompt.answers.push_back(Answer::No);
  // The second close takes the queued No and succeeds.
  QVERIFY(w.close());
}

void MainWindowTest::wheelAndScrollMoveThePage() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.resize(960, 800);
  w.show();
  ChartArea* area = w.chartArea();
  QScrollBar* bar = area->scrollBar();
  QCOMPARE(bar->objectName(), u("ZXGDT"));
  QCOMPARE(bar->minimum(), 0);
  QCOMPARE(bar->maximum(), 1000);
  QCOMPARE(bar->singleStep(), 100);
  QCOMPARE(bar->pageStep(), 1000);
  // At the top of the range the page stands 16 pixels below the view's top.
  QCOMPARE(area->page()->y(), 16);
  bar->setValue(100);
  wheelOn(bar, 3);
  // Three notches away from 100 stop at the minimum of 0.
  QCOMPARE(bar->value(), 0);
  wheelOn(bar, -2);
  // Two notches toward the user from 0 end at 100.
  QCOMPARE(bar->value(), 100);
  bar->setValue(1000);
  // The page bottom stands 16 above the lower edge of the view.
  QCOMPARE(area->page()->y() + 1188 + 16, area->height());
  // A click beside the page gives the focus back to the scroll bar.
  w.chartArea()->page()->box("GCMC")->setFocus();
  // The point (2, 2) lies beside the page, in the chart area itself.
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(2, 2));
  QCOMPARE(w.focusWidget(), static_cast<QWidget*>(bar));
}

void MainWindowTest::rightClickOpensTheColumnMenus() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.resize(960, 800);
  w.show();
  PageCanvas* page = w.chartArea()->page();
  QMenu* layers = w.commands().layerMenu();
  QMenu* samples = w.commands().sampleMenu();

  // Only the release is sent, and the menu must already be visible after it. clickY then holds the
  // release's y in page units.
  QTest::mouseRelease(page, Qt::RightButton, {}, QPoint(620, 500));
  QVERIFY(layers->isVisible());
  QVERIFY(!samples->isVisible());
  QCOMPARE(w.clickY(), 500.0);
  layers->hide();

  QTest::mouseRelease(page, Qt::RightButton, {}, QPoint(621, 700));
  QVERIFY(samples->isVisible());
  QVERIFY(!layers->isVisible());
  QCOMPARE(w.clickY(), 700.0);
  samples->hide();

  // A right click at this spot opens neither menu but still records its y.
  QTest::mouseRelease(page, Qt::RightButton, {}, QPoint(400, 170));
  QVERIFY(!layers->isVisible());
  QVERIFY(!samples->isVisible());
  QCOMPARE(w.clickY(), 170.0);

  // A left double click at this spot also opens the layer menu and records its y.
  QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(300, 900));
  QVERIFY(layers->isVisible());
  QCOMPARE(w.clickY(), 900.0);
  layers->hide();
  // Their entries wait for the editors.
  QVERIFY(!w.commands().action(Command::LayerInsert)->isEnabled());
}

void MainWindowTest::narrowingKeepsThePageWidth() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.resize(960, 800);
  w.show();
  ChartArea* area = w.chartArea();
  QCOMPARE(area->objectName(), u("底板"));
  QCOMPARE(area->page()->objectName(), u("HB"));
  const int barWidth = area->scrollBar()->width();
  QCOMPARE(area->page()->size(), QSize(840, 1188));
  // The page is centred in the width left after the scroll bar and 8 more pixels.
  QCOMPARE(area->page()->x(), (area->width() - 840 - barWidth - 8) / 2);
  QCOMPARE(area->scrollBar()->x() + barWidth, area->width());
  QCOMPARE(area->scrollBar()->height(), area->height());
  const int left = area->page()->x();
  const int part0 = w.statusPart(0)->width();
  QVERIFY(!area->horizontalBar()->isVisible());
  w.resize(760, 800);
  // Lets the layout apply the resize before geometry is read.
  QApplication::processEvents();
  QCOMPARE(area->page()->size(), QSize(840, 1188));
  // Status part 0 takes up the whole 200-pixel change in width. The page keeps 840×1188.
  QCOMPARE(w.statusPart(0)->width(), part0 - 200);
  QCOMPARE(area->scrollBar()->x() + barWidth, area->width());
  // Narrower than the page: its left edge is not cut off, and a horizontal bar reaches
  // its right edge.
  QScrollBar* across = area->horizontalBar();
  QVERIFY(across->isVisible());
  // When the view is narrower than the page, the page starts 16 from the left and a horizontal bar
  // appears.
  QCOMPARE(area->page()->x(), 16);
  across->setValue(across->maximum());
  // At the bar's maximum the page's right edge plus 16 meets the vertical scroll bar.
  QCOMPARE(area->page()->x() + 840 + 16, area->width() - barWidth);
  QCOMPARE(across->y() + across->height(), area->height());
  w.resize(960, 800);
  QApplication::processEvents();
  QVERIFY(!across->isVisible());
  // Widening again hides the bar and puts the page back at its centred x.
  QCOMPARE(area->page()->x(), left);
}

void MainWindowTest::zoomScalesTheViewOnly() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.resize(960, 800);
  w.show();
  PageCanvas* page = w.chartArea()->page();
  w.commands().action(Command::ZoomOut)->trigger();
  // One step out scales the page to 0.9: 840 × 0.9 = 756, and 1188 × 0.9 = 1069.2 shows as 1069.
  QCOMPARE(page->size(), QSize(756, 1069));
  QCOMPARE(page->box("GCMC")->geometry(), QRect(183, 145, 500, 16));
  // A right click is read in page units whatever the zoom.
  QTest::mouseRelease(page, Qt::RightButton, {}, QPoint(558, 450));
  QVERIFY(w.commands().layerMenu()->isVisible());
  QCOMPARE(w.clickY(), 500.0);
  w.commands().layerMenu()->hide();
  w.commands().action(Command::ZoomReset)->trigger();
  QCOMPARE(page->size(), QSize(840, 1188));
  QVERIFY(w.chartArea()->horizontalBar()->isHidden());
  // Enlarged beyond the view, the page can be moved sideways.
  w.commands().action(Command::ZoomIn)->trigger();
  w.commands().action(Command::ZoomIn)->trigger();
  // Two steps in give 1.2, and 840 × 1.2 = 1008, wider than the view.
  QCOMPARE(page->width(), 1008);
  QScrollBar* across = w.chartArea()->horizontalBar();
  QVERIFY(!across->isHidden());
  QCOMPARE(page->x(), 16);
  across->setValue(across->maximum());
  // At the bar's maximum the page's right edge plus the 16 margin meets the end of the horizontal
  // bar.
  QCOMPARE(page->x() + page->width() + 16, across->width());
}

void MainWindowTest::headerBoxesSitOnThePage() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  PageCanvas* page = w.chartArea()->page();
  // These geometries are checked before startUp. They are in unzoomed page pixels.
  QCOMPARE(page->box("JCDW")->geometry(), QRect(203, 141, 555, 18));
  QCOMPARE(page->box("ZXKH")->geometry(), QRect(202, 181, 77, 18));
  QCOMPARE(page->box("BL")->geometry(), QRect(265, 263, 56, 18));
  QCOMPARE(page->box("JD")->geometry(), QRect(629, 1047, 99, 22));
  QCOMPARE(page->box("JD")->font().pixelSize(), 19);
  QCOMPARE(page->box("GCMC")->font().pixelSize(), 14);
  QCOMPARE(page->box("GCMC")->contextMenuPolicy(), Qt::NoContextMenu);
  QVERIFY(page->anyBox("ZKSD19")->isReadOnly());
  // box() gives null for this read-only box, which anyBox() still finds.
  QVERIFY(page->box("ZKSD19") == nullptr);
  w.startUp({});
  // Before a project is open the page is a blank sheet without boxes.
  QVERIFY(page->box("GCMC")->isHidden());
  QVERIFY(page->anyBox("ZKSD19")->isHidden());
}

void MainWindowTest::helpOpensTheShippedPage() {
  // The help page must sit beside the test binary, or the later path checks cannot hold.
  QVERIFY2(!MainWindow::helpPagePath().isEmpty(), "HELP.html beside the program");
  // Both variables are saved so the loop can change them and the end can restore them.
  const QByteArray browser = qgetenv("BROWSER");
  const QByteArray path = qgetenv("PATH");
  QTemporaryDir nothing;
  // A desktop with a browser opens the page; one without says where the page is, since
  // the desktop's opener would report success and show nothing.
  for (bool hasBrowser : {true, false}) {
    if (hasBrowser) {
      qputenv("BROWSER", "some-browser");
    } else {
      qunsetenv("BROWSER");
      // A PATH pointing at an empty directory leaves no browser to find.
      qputenv("PATH", nothing.path().toLocal8Bit());
    }
    UrlCatcher catcher;
    // The catcher takes the place of the desktop's opener for file URLs during the one trigger.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    FakePrompt prompt;
    MainWindow w(&prompt);
    w.commands().toolbarAction(21)->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // PATH is restored inside the loop, so the next round and later tests see the original.
    qputenv("PATH", path);
    if (hasBrowser) {
      QCOMPARE(catcher.urls.size(), 1);
      QVERIFY(catcher.urls[0].toLocalFile().endsWith(QStringLiteral("HELP.html")));
      QVERIFY(prompt.asked.empty());
    } else {
      QVERIFY(catcher.urls.isEmpty());
      QCOMPARE(prompt.asked.size(), std::size_t(1));
      QCOMPARE(prompt.asked[0].icon, Icon::Error);
      // The error message must contain the page's path so the user can open it by hand.
      QVERIFY(prompt.last().find(ss(MainWindow::helpPagePath())) != std::string::npos);
    }
  }
  // isNull tells an unset BROWSER apart from an empty one, so the original state is restored
  // exactly.
  if (browser.isNull()) qunsetenv("BROWSER");
  else qputenv("BROWSER", browser);
}

void MainWindowTest::aboutWindowIsCentredAndCloses() {
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.setGeometry(100, 50, 960, 800);
  w.show();
  w.commands().action(Command::About)->trigger();
  auto* about = w.findChild<AboutWindow*>();
  QVERIFY(about);
  QVERIFY(about->isVisible());
  QCOMPARE(about->size(), QSize(405, 283));
  const QRect m = w.frameGeometry();
  // The window is centred over the frame, title bar included. The offsets use integer division, so
  // an odd difference rounds down.
  QCOMPARE(about->pos(), QPoint(m.left() + (m.width() - 405) / 2, m.top() + (m.height() - 283) / 2));
  QPointer<AboutWindow> guard(about);
  // A click anywhere on the about window closes it.
  QTest::mouseClick(about, Qt::LeftButton);
  // The QPointer becomes null only once the window is deleted, which may happen after later event
  // processing; QTRY_VERIFY waits for it.
  QTRY_VERIFY(guard.isNull());
}

// Saves a picture of the window with a project open to the file named by
// CORVANE_SCREENSHOT (run under a real X server to see the fonts as users do).
void MainWindowTest::screenshot() {
  const QString target = qEnvironmentVariable("CORVANE_SCREENSHOT");
  if (target.isEmpty()) QSKIP("CORVANE_SCREENSHOT not set");
  QTemporaryDir dir;
  FakePrompt prompt;
  MainWindow w(&prompt);
  w.show();
  w.startUp({});
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("示例工程.gcs"))));
  typeAndLeave(w, "JCDW", u("某市建设工程质量检测中心"));
  typeAndLeave(w, "GCMC", u("某大桥桩基础工程"));
  typeAndLeave(w, "SGZC", u("8.5"));
  typeAndLeave(w, "SJQD", u("C30"));
  typeAndLeave(w, "SJZJ", u("1.2"));
  typeAndLeave(w, "ZDBG", u("3.25"));
  typeAndLeave(w, "KKRQ", u("2024-5-6"));
  typeAndLeave(w, "ZKRQ", u("2024-5-8"));
  typeAndLeave(w, "BZ", u("张工"));
  typeAndLeave(w, "JD", u("李工"));
  // Layers and samples as the editors would store them.
  const struct { const char* no; float bottom; const char* text; const char* rate; const char* pattern; const char* grade; } layers[] = {
      {"1", 8.5f, "混凝土芯样连续、完整，表面光滑，胶结好，骨料分布均匀，呈长柱状，断口吻合。", "98", "混凝土", "桩身"},
      {"2", 8.56f, "沉渣", "", "", "沉渣"},
      {"3", 12.3f, "中风化砂岩：灰白色，中细粒结构，中厚层状构造，岩芯呈柱状。", "85", "砂岩", "中风化"},
  };
  // The rows are written straight to the tables, bypassing the editors that would otherwise keep
  // the derived columns up to date.
  for (const auto& l : layers)
    QVERIFY(w.project().write("INSERT INTO 分层表 (层号, 层底深度, 描述, 采取率, 岩性花纹, 风化程度, 孔号, ti) "
                              "VALUES (?, ?, ?, ?, ?, ?, 'ZK1', datetime('now','localtime'))",
                              {std::string(l.no), l.bottom, std::string(l.text), std::string(l.rate),
                               std::string(l.pattern), std::string(l.grade)}));
  const struct { const char* no; float top; float strength; } samples[] = {
      {"1-1", 1.2f, 35.6f}, {"1-2", 4.1f, 33.2f}, {"1-3", 7.6f, 31.8f}};
  for (const auto& c : samples)
    QVERIFY(w.project().write("INSERT INTO 取样标贯表 (孔号, 类型, 顶深度, 底深度, 样号, 抗压强度, 层号, ti) "
                              "VALUES ('ZK1', '砼样', ?, ?, ?, ?, '1', datetime('now','localtime'))",
                              {c.top, c.top + 0.3f, std::string(c.no), c.strength}));
  // These two calls recompute the derived values and page count for ZK1 after the direct inserts.
  // The chart view redrawn next reads them.
  recomputeDerivedValues(w.project(), "ZK1");
  recomputePageCount(w.project(), "ZK1");
  w.commands().action(Command::ChartView)->trigger();
  // The waits let pending painting finish before the window is grabbed.
  QTest::qWait(300);
  const QImage image = w.grab().toImage();
  QVERIFY(!image.isNull());
  QVERIFY(image.save(target));
  w.commands().action(Command::About)->trigger();
  auto* about = w.findChild<AboutWindow*>();
  QVERIFY(about);
  QTest::qWait(100);
  // The about picture is saved next to the main one, with -about before the extension.
  QVERIFY(about->grab().save(QString(target).replace(QStringLiteral(".png"), QStringLiteral("-about.png"))));
  // The typed boxes left unsaved changes. The queued No lets the close go without saving.
  prompt.answers.push_back(Answer::No);
  w.close();
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
