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
#include "gui/report/report_windows.h"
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
  }
};

QTEST_MAIN(ReportCommandsTest)
#include "report_commands_test.moc"
