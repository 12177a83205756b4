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
#include "gui/patterns/settings_window.h"
#include "ui/qt_text.h"

using namespace corvane;

namespace {

// Chooses a conclusion radio in the settings window as soon as it opens, then confirms.
void answerSettings(const char* radio) {
  // A zero timer fires once the settings window's modal loop is running. It picks the radio button
  // whose object name was passed, then presses AN1.
  QTimer::singleShot(0, [radio] {
    auto* w = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
    if (!w) return;
    w->findChild<QRadioButton*>(QString::fromLatin1(radio))->click();
    w->findChild<QPushButton*>(QStringLiteral("AN1"))->click();
    // If the window is still open after AN1, it is rejected so that the command returns and the
    // test does not block.
    if (w->isVisible()) w->reject();
  });
}

}  // namespace

class SettingsCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void proofreadingShowsItsFindings() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    // Proofreading stays disabled until a project is open.
    QVERIFY(!w.commands().action(Command::Proofreading)->isEnabled());
    test::newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("r.gcs"))));
    QVERIFY(w.commands().action(Command::Proofreading)->isEnabled());
    // Adds a tested pile for ZK1 with no other data filled in, which gives the proofreading
    // something to report.
    QVERIFY(w.project().db().execute("INSERT INTO 检测桩表 (桩号, 孔1) VALUES ('1', 'ZK1')"));
    // Only the questions asked by the proofreading command are kept for the comparison below.
    prompt.asked.clear();
    w.commands().action(Command::Proofreading)->trigger();
    // The findings come first, then the request to complete the construction data.
    QCOMPARE(prompt.texts(), (std::vector<std::string>{"施工资料：缺1，请校对。\n结论：缺1，请校对。\n",
                                                       "请先完善施工资料！"}));
    // Proofreading only reports its findings and writes nothing to the project.
    QVERIFY(!w.project().isChanged());
  }

  void settingsFollowTheProjectAndTheConclusionMode() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt(Answer::No);
    MainWindow w(&prompt);
    w.project().setSettingsDefaultsFile({});
    // The custom conclusions command now runs an empty handler, so only its enabled state is
    // tested.
    w.commands().setHandler(Command::CustomConclusions, [] {});
    w.show();
    w.startUp({});
    QVERIFY(!w.commands().action(Command::Settings)->isEnabled());
    QVERIFY(!w.commands().action(Command::ChartStyle)->isEnabled());
    test::newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("s.gcs"))));
    QVERIFY(w.commands().toolbarAction(19)->isEnabled());
    QVERIFY(!w.commands().action(Command::CustomConclusions)->isEnabled());

    answerSettings("DXK7");
    // With answerSettings waiting, this toolbar button is expected to open the settings window;
    // picking DXK7 there stores 结论 as "1".
    w.commands().toolbarAction(19)->trigger();
    QCOMPARE(w.project().setting("结论"), std::string("1"));
    QVERIFY(w.commands().action(Command::CustomConclusions)->isEnabled());

    answerSettings("DXK6");
    // ChartStyle opens the same settings window; DXK6 sets 结论 back to "0", and the conclusions
    // item is disabled again.
    w.commands().action(Command::ChartStyle)->trigger();
    QCOMPARE(w.project().setting("结论"), std::string("0"));
    QVERIFY(!w.commands().action(Command::CustomConclusions)->isEnabled());
  }
};

QTEST_MAIN(SettingsCommandsTest)
#include "settings_commands_test.moc"
