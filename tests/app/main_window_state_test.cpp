// What the main window shows and keeps around the project's life: unsaved changes are
// asked about before a new project, rolled-back changes leave the screen, a failed open
// leaves nothing of the old project, letters in the header's number boxes are refused,
// stepping after the selection was dismissed, and the caption's modified mark.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/chart_area.h"
#include "app/commands.h"
#include "app/hole_navigator.h"
#include "app/main_window.h"
#include "gui/shared/hole_selection_dialog.h"
#include "main_window_test_support.h"
#include "qt_test_support.h"
#include "ui/qt_text.h"
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "records/current_hole.h"
#include "app/core/demo_project.h"
#endif

using namespace corvane;
using namespace corvane::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Types into a header box as an input method does and leaves it for the scroll bar.
void typeAndLeave(MainWindow& w, const char* name, const QString& text) {
  if (!w.isActiveWindow()) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }
  QLineEdit* box = w.chartArea()->page()->anyBox(name);
  box->setFocus();
  box->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Delete);
  } else {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
  }
  w.chartArea()->focusScrollBar();
}

std::string stored(MainWindow& w, const char* column) {
  return w.project().db().scalarText(std::string("select ") + column + " from 桩号孔号表 where id=?",
                                     {static_cast<long long>(w.currentHole().id)});
}

// Pixels of the page that are not white.
int inkOnPage(MainWindow& w) {
  const QImage image = w.chartArea()->page()->image().convertToFormat(QImage::Format_RGB32);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
  return ink;
}

}  // namespace

class MainWindowStateTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir;
  QString demo;

  // The example project opened, its first hole picked in the dialog.
  void openDemo(MainWindow& w) {
    w.show();
    w.startUp({});
    QVERIFY(w.lifecycle().openProject(ss(demo)));
    HoleSelectionDialog* d = w.navigator().selectionDialog();
    QVERIFY(d);
    doubleClickRow(d->list(), 6);  // 12-1, three pages
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
  }

 private slots:
  void initTestCase() {
    demo = dir.filePath(QStringLiteral("demo.gcs"));
    ScriptedAnswers prompt(Answer::No);
    std::string error;
    QVERIFY2(makeDemoProject(ss(demo), prompt, error), error.c_str());
  }

  void newProjectAsksAboutUnsavedChanges() {
    struct Case {
      Answer answer;
      bool fileDialog;  // the file dialog comes up (and is cancelled here)
      bool keptEdit;    // the page shows the typed 施工桩长 afterwards
    };
    const Case cases[] = {{Answer::Cancel, false, true}, {Answer::No, true, false},
                          {Answer::Yes, true, true}};
    for (const Case& c : cases) {
      ScriptedAnswers prompt;
      MainWindow w(&prompt);
      const QString copy = dir.filePath(QStringLiteral("new-%1.gcs").arg(int(c.answer)));
      QFile::remove(copy);
      QVERIFY(QFile::copy(demo, copy));
      w.show();
      w.startUp({});
      QVERIFY(w.lifecycle().openProject(ss(copy)));
      doubleClickRow(w.navigator().selectionDialog()->list(), 6);
      const std::string before = stored(w, "施工桩长");
      const QString shown = w.chartArea()->page()->anyBox("SGZC")->text();
      typeAndLeave(w, "SGZC", u("99"));
      QVERIFY(w.project().isChanged());
      const std::size_t requests = prompt.requests.size();
      prompt.answers.push_back(c.answer);
      w.commands().action(Command::NewProject)->trigger();
      QCOMPARE(prompt.asked.size(), std::size_t(1));
      QCOMPARE(prompt.asked[0].text, std::string("数据已改变，是否保存？"));
      QCOMPARE(prompt.asked[0].buttons, Buttons::YesNoCancel);
      QCOMPARE(prompt.requests.size() > requests, c.fileDialog);
      QVERIFY(w.project().isOpen());
      QCOMPARE(w.project().path(), ss(copy));
      QCOMPARE(w.project().isChanged(), c.answer == Answer::Cancel);
      QCOMPARE(w.chartArea()->page()->anyBox("SGZC")->text(), c.keptEdit ? u("99.00m") : shown);
      if (c.answer == Answer::No) QCOMPARE(stored(w, "施工桩长"), before);
      prompt.answers.push_back(Answer::No);
      w.close();
    }
  }

  void rolledBackChangesLeaveTheScreen() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    openDemo(w);
    const int pages = w.currentHole().YS;
    const QString scale = w.chartArea()->page()->anyBox("BL")->text();
    const QString length = w.chartArea()->page()->anyBox("SGZC")->text();
    const QString elevation = w.chartArea()->page()->anyBox("ZDBG")->text();
    typeAndLeave(w, "BL", u("1:500"));
    typeAndLeave(w, "SGZC", u("33.3"));
    typeAndLeave(w, "ZDBG", u("-7"));
    QVERIFY(w.currentHole().YS < pages);
    QCOMPARE(w.chartArea()->page()->anyBox("BL")->text(), u("1:500"));
    // 打开工程 → 否 (rolled back) → the file dialog cancelled: the file's state shows.
    prompt.answers.push_back(Answer::No);
    w.commands().action(Command::OpenProject)->trigger();
    QCOMPARE(prompt.requests.back().title, std::string("打开工程"));
    QVERIFY(w.project().isOpen());
    QVERIFY(!w.project().isChanged());
    QCOMPARE(w.currentHole().YS, pages);
    QCOMPARE(w.currentHole().孔号, std::string("12-1"));
    QCOMPARE(w.chartArea()->page()->anyBox("BL")->text(), scale);
    QCOMPARE(w.chartArea()->page()->anyBox("SGZC")->text(), length);
    QCOMPARE(w.chartArea()->page()->anyBox("ZDBG")->text(), elevation);
    // The page itself was drawn again at the file's scale: stepping shows three pages.
    w.commands().action(Command::NextHole)->trigger();
    w.commands().action(Command::NextHole)->trigger();
    QCOMPARE(w.currentPage(), 3);
  }

  void aHoleAddedAndRolledBackIsGoneFromTheScreen() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    openDemo(w);
    prompt.answers.push_back(Answer::No);  // "是否利用本孔数据?": a hole of its own
    answerAddHole(u("新孔-1"));
    w.commands().action(Command::AddHole)->trigger();
    QCOMPARE(w.currentHole().孔号, std::string("新孔-1"));
    prompt.answers.push_back(Answer::No);
    w.commands().action(Command::OpenProject)->trigger();
    QVERIFY(w.currentHole().empty());
    QVERIFY(!w.chartArea()->page()->anyBox("ZXKH")->isVisible() ||
            w.chartArea()->page()->anyBox("ZXKH")->text().isEmpty());
  }

  void failedOpenLeavesNothingOfTheOldProject() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    openDemo(w);
    QVERIFY(inkOnPage(w) > 0);
    const QString broken = dir.filePath(QStringLiteral("broken.gcs"));
    {
      QFile f(broken);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("not a project");
    }
    const QString missing = dir.filePath(QStringLiteral("missing.gcs"));
    for (const QString& path : {broken, missing}) {
      prompt.files.push_back(ss(path));
      w.commands().action(Command::OpenProject)->trigger();
      QVERIFY(!w.project().isOpen());
      QVERIFY(prompt.last().find(ss(path)) != std::string::npos);
      QVERIFY(w.currentHole().empty());
      QCOMPARE(inkOnPage(w), 0);
      for (const auto& [name, box] : w.chartArea()->page()->boxes()) QVERIFY(!box->isVisible());
      QVERIFY(!w.commands().action(Command::Save)->isEnabled());
      QCOMPARE(w.windowTitle().remove(u("[*]")), u("Corvane"));
      QVERIFY(w.lifecycle().openProject(ss(demo)));
      doubleClickRow(w.navigator().selectionDialog()->list(), 0);
    }
  }

  // A copy of the example project with one page zeroed is refused at opening with the
  // message, and nothing of it shows: no hole list, no empty-looking project.
  void damagedCopyOfTheExampleIsRefused() {
    ScriptedAnswers prompt(Answer::Cancel);
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    QFile source(demo);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    QVERIFY(bytes.size() > 20 * 1024);
    bytes.replace(12 * 1024, 1024, QByteArray(1024, '\0'));
    const QString damaged = dir.filePath(QStringLiteral("damaged.gcs"));
    {
      QFile f(damaged);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    prompt.files.push_back(ss(damaged));
    w.commands().action(Command::OpenProject)->trigger();
    QVERIFY(!w.project().isOpen());
    QCOMPARE(prompt.asked.size(), std::size_t(1));
    QCOMPARE(prompt.last(), "工程文件已损坏，无法打开！ [" + ss(damaged) + "]");
    QCOMPARE(prompt.asked[0].icon, Icon::Error);
    QVERIFY(!w.navigator().selectionDialog() || !w.navigator().selectionDialog()->isVisible());
    QVERIFY(!w.commands().action(Command::Save)->isEnabled());
    QVERIFY(w.currentHole().empty());
    QFile after(damaged);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
  }

  void headerNumberBoxesRefuseLetters() {
    struct Case {
      const char* box;
      const char* column;
      const char* field;
    };
    const Case cases[] = {{"SGZC", "施工桩长", "施工桩长"},
                          {"ZDBG", "桩顶标高", "桩顶标高"},
                          {"SJZJ", "设计桩径", "设计桩径"}};
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    openDemo(w);
    for (const Case& c : cases) {
      const std::string before = stored(w, c.column);
      const QString shown = w.chartArea()->page()->anyBox(c.box)->text();
      const std::size_t asked = prompt.asked.size();
      typeAndLeave(w, c.box, u("abc"));
      QCOMPARE(prompt.asked.size(), asked + 1);
      QVERIFY2(prompt.last().find(std::string("“") + c.field + "”") != std::string::npos,
               prompt.last().c_str());
      QCOMPARE(stored(w, c.column), before);
      QCOMPARE(w.chartArea()->page()->anyBox(c.box)->text(), shown);
    }
    QVERIFY(!w.project().isChanged());
    // A number with its unit is still taken; an emptied length box means 0.
    typeAndLeave(w, "SGZC", u("16.5m"));
    QCOMPARE(w.chartArea()->page()->anyBox("SGZC")->text(), u("16.50m"));
    typeAndLeave(w, "ZDBG", u(""));
    QCOMPARE(w.chartArea()->page()->anyBox("ZDBG")->text(), u("0.00m"));
    prompt.answers.push_back(Answer::No);
  }

  void nextAfterTheSelectionWasDismissed() {
    // The selection at opening closed with Esc: nothing is shown (position 0), and "next"
    // by key or command shows the first hole of the order.
    for (int way = 0; way < 2; ++way) {
      ScriptedAnswers prompt;
      MainWindow w(&prompt);
      w.show();
      w.startUp({ss(demo)});
      HoleSelectionDialog* d = w.navigator().selectionDialog();
      QVERIFY(d && d->isVisible());
      d->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(d));
      QTest::keyClick(d->list(), Qt::Key_Escape);
      QVERIFY(!d->isVisible());
      QVERIFY(w.currentHole().empty());
      if (way == 0) {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(w.chartArea()->scrollBar(), Qt::Key_PageDown);
      } else {
        w.commands().action(Command::NextHole)->trigger();
      }
      QCOMPARE(w.currentHole().孔号, demoHoleNumbers().front());
      QCOMPARE(w.currentHole().position, 1);
      QCOMPARE(w.currentPage(), 1);
      QCOMPARE(w.chartArea()->page()->anyBox("ZXKH")->text(), qs(demoHoleNumbers().front()));
      // "previous" from the first hole stays.
      w.commands().action(Command::PreviousHole)->trigger();
      QCOMPARE(w.currentHole().position, 1);
    }
  }

  void closingTheHoleListBringsTheChartBack() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    openDemo(w);
    w.commands().toolbarAction(14)->trigger();
    QVERIFY(!w.chartViewShown());
    QMdiSubWindow* sub = w.childArea()->subWindowList().front();
    sub->close();
    QTRY_VERIFY(w.chartViewShown());
    QVERIFY(w.chartArea()->isVisible());
    QCOMPARE(w.chartArea()->page()->anyBox("ZXKH")->text(), u("12-1"));
    QVERIFY(inkOnPage(w) > 0);
    // Going back by "编辑预览" closes the list too, once.
    w.commands().toolbarAction(14)->trigger();
    w.commands().action(Command::ChartView)->trigger();
    QVERIFY(w.chartViewShown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.childArea()->subWindowList().size(), 0);
  }

  void headerBoxesShowTheirStartInThePageFont() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    openDemo(w);
    PageCanvas* page = w.chartArea()->page();
    const QString pageFamily = QFontInfo(page->anyBox("GCMC")->font()).family();
    QVERIFY2(pageFamily.contains(u("Serif")) || pageFamily.contains(u("Song")) ||
                 pageFamily.contains(u("宋")),
             qPrintable(pageFamily));
    const QString longName = u("某某市某某区滨江大道与学府路交叉口东北角某某综合楼及地下车库工程桩基础钻芯法检测");
    typeAndLeave(w, "GCMC", longName);
    QLineEdit* box = page->anyBox("GCMC");
    QCOMPARE(box->text(), longName);
    QVERIFY(QFontMetrics(box->font()).horizontalAdvance(longName) > box->width());
    // Not being typed in: the start shows (the cursor is where the view begins).
    QCOMPARE(box->cursorPosition(), 0);
    w.redrawChart();
    QCOMPARE(box->cursorPosition(), 0);
    // Typing and after: the page's font, never the interface font.
    for (const auto& [name, edit] : page->boxes()) {
      if (edit->isReadOnly()) continue;
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_End);
      QCOMPARE(QFontInfo(edit->font()).family(), pageFamily);
      w.chartArea()->focusScrollBar();
      QCOMPARE(QFontInfo(edit->font()).family(), pageFamily);
    }
    // Tab follows the page: left to right, top to bottom.
    QStringList order;
    QWidget* at = page->anyBox("JCDW");
    at->setFocus();
    for (int i = 0; i < 11; ++i) {
      QTest::keyClick(at, Qt::Key_Tab);
      at = QApplication::focusWidget();
      QVERIFY(at);
      order << at->objectName();
    }
    QCOMPARE(order, QStringList({"GCMC", "ZXKH", "SJQD", "ZDBG", "KKRQ", "SGZC", "SJZJ", "ZKRQ",
                                 "BL", "BZ", "JD"}));
    prompt.answers.push_back(Answer::No);
  }

  void captionMarksUnsavedChanges() {
    ScriptedAnswers prompt;
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    const std::string path = ss(dir.filePath(QStringLiteral("mark.gcs")));
    QFile::remove(qs(path));
    newProjectWithHole(w, prompt, path);
    QCOMPARE(w.windowTitle(), u("Corvane - ［") + qs(path) + u("］[*]"));
    QVERIFY(!w.isWindowModified());
    typeAndLeave(w, "GCMC", u("某工程"));
    QVERIFY(w.project().isChanged());
    QVERIFY(w.isWindowModified());
    w.commands().action(Command::Save)->trigger();
    QVERIFY(!w.isWindowModified());
    typeAndLeave(w, "JD", u("李四"));
    QVERIFY(w.isWindowModified());
    // The lists open maximized child windows, which hand their own state up: the mark
    // stays through every switch of view while the changes are unsaved.
    for (Command view : {Command::HoleList, Command::DataList, Command::ChartView,
                         Command::HoleList, Command::ChartView}) {
      w.commands().action(view)->trigger();
      QCoreApplication::processEvents();
      QVERIFY2(w.isWindowModified(), qPrintable(w.windowTitle()));
    }
    // Opening again with 否 rolls back: the mark goes with the changes.
    prompt.answers.push_back(Answer::No);
    w.commands().action(Command::OpenProject)->trigger();
    QVERIFY(!w.isWindowModified());
  }
};

QTEST_MAIN(MainWindowStateTest)
#include "main_window_state_test.moc"
