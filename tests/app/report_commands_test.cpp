<<<<<<< HEAD
// The main window's "资料校对" and settings commands: what they show, and the conclusions
// menu item following the settings window.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "main_window_test_support.h"
#include "patterns/gui/settings_window.h"
#include "ui/qt_text.h"

using namespace corvane;

namespace {

// Chooses a conclusion radio in the settings window as soon as it opens, then confirms.
void answerSettings(const char* radio) {
  QTimer::singleShot(0, [radio] {
    auto* w = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
    if (!w) return;
    w->findChild<QRadioButton*>(QString::fromLatin1(radio))->click();
    w->findChild<QPushButton*>(QStringLiteral("AN1"))->click();
    if (w->isVisible()) w->reject();
  });
}

}  // namespace

class ReportCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void proofreadingShowsItsFindings() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    QVERIFY(!w.commands().action(Command::Proofreading)->isEnabled());
    test::newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("r.gcs"))));
    QVERIFY(w.commands().action(Command::Proofreading)->isEnabled());
    QVERIFY(w.project().db().execute("INSERT INTO 检测桩表 (桩号, 孔1) VALUES ('1', 'ZK1')"));
    prompt.asked.clear();
    w.commands().action(Command::Proofreading)->trigger();
    QCOMPARE(prompt.texts(), (std::vector<std::string>{"施工资料：缺1，请校对。\n结论：缺1，请校对。\n",
                                                       "请先完善施工资料！"}));
    QVERIFY(!w.project().isChanged());
  }

  void settingsFollowTheProjectAndTheConclusionMode() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.project().setSettingsDefaultsFile({});
    w.commands().setHandler(Command::CustomConclusions, [] {});
    w.show();
    w.startUp({});
    QVERIFY(!w.commands().action(Command::Settings)->isEnabled());
    QVERIFY(!w.commands().action(Command::ChartStyle)->isEnabled());
    test::newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("s.gcs"))));
    QVERIFY(w.commands().toolbarAction(19)->isEnabled());
    QVERIFY(!w.commands().action(Command::CustomConclusions)->isEnabled());

    answerSettings("DXK7");
    w.commands().toolbarAction(19)->trigger();
    QCOMPARE(w.project().setting("结论"), std::string("1"));
    QVERIFY(w.commands().action(Command::CustomConclusions)->isEnabled());

    answerSettings("DXK6");
    w.commands().action(Command::ChartStyle)->trigger();
    QCOMPARE(w.project().setting("结论"), std::string("0"));
    QVERIFY(!w.commands().action(Command::CustomConclusions)->isEnabled());
=======
// The main window's report data commands: "工程概况", "施工资料", "自定义结论", and the
// report windows closed through their own save question before the project is saved,
// replaced or left.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "main_window_test_support.h"
#include "report/gui/report_windows.h"
#include "report/project_overview.h"

using namespace corvane;
using corvane::test::newProjectWithHole;

class ReportCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void customConclusionsFollowTheSetting() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt;
    MainWindow w(&prompt);
    w.show();
    QAction* conclusions = w.commands().action(Command::CustomConclusions);
    QVERIFY(!conclusions->isEnabled());
    newProjectWithHole(w, prompt, (dir.path() + "/p.gcs").toStdString());
    QVERIFY(w.commands().action(Command::ConstructionData)->isEnabled());
    QVERIFY(w.commands().action(Command::ProjectOverview)->isEnabled());
    QVERIFY(!conclusions->isEnabled());
    QVERIFY(w.project().writeSetting("结论", "1"));
    w.applyConclusionMode();
    QVERIFY(conclusions->isEnabled());
    QVERIFY(w.project().writeSetting("结论", "0"));
    w.applyConclusionMode();
    QVERIFY(!conclusions->isEnabled());
    w.project().closeProject();
  }

  void theOverviewIsSettledBeforeSaveOpenAndExit() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt;
    MainWindow w(&prompt);
    test::showActive(w);
    newProjectWithHole(w, prompt, (dir.path() + "/p.gcs").toStdString());
    QVERIFY(w.project().save());

    w.commands().action(Command::ProjectOverview)->trigger();
    OverviewWindow* overview = w.reportWindows().overview();
    QVERIFY(overview);
    QVERIFY(QTest::qWaitForWindowActive(overview));
    overview->box(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(overview->box(1), "Bridge");

    // Cancel in the overview's question stops "打开工程" before its file dialog.
    prompt.answers = {Answer::Cancel};
    const std::size_t requests = prompt.requests.size();
    w.commands().action(Command::OpenProject)->trigger();
    QCOMPARE(prompt.last(), std::string("是否保存更改工程概况表？"));
    QCOMPARE(prompt.requests.size(), requests);
    QVERIFY(w.reportWindows().overview());

    // "保存" writes the overview first, then saves it with the project.
    prompt.answers = {Answer::Yes};
    w.commands().action(Command::Save)->trigger();
    QVERIFY(!w.reportWindows().overview());
    QVERIFY(!w.project().isChanged());
    std::vector<std::string> values;
    QVERIFY(loadOverview(w.project(), values));
    QCOMPARE(values[0], std::string("Bridge"));

    // Closing the program asks the overview's question, then the project's.
    w.commands().action(Command::ProjectOverview)->trigger();
    overview = w.reportWindows().overview();
    QVERIFY(QTest::qWaitForWindowActive(overview));
    overview->box(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(overview->box(2), "x");
    prompt.answers = {Answer::Yes, Answer::No};
    QVERIFY(w.close());
    const auto texts = prompt.texts();
    QCOMPARE(texts[texts.size() - 2], std::string("是否保存更改工程概况表？"));
    QCOMPARE(texts.back(), std::string("数据已改变，是否保存？"));
>>>>>>> main
  }
};

QTEST_MAIN(ReportCommandsTest)
#include "report_commands_test.moc"
