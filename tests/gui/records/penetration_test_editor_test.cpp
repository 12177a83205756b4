/*
 * Exercises the standard penetration test editor in Add mode, at a point on the log, and from a
 * list, plus the point delete helper. The tests type into the top depth, bottom depth, blow count
 * and corrected count boxes, move focus to trigger the boxes' rewrites and proposals, and confirm
 * with Enter or the buttons. Results are checked through the fixture's prompts and counters and
 * the tests read back from the project.
 */
#include "gui/records/penetration_test_editor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "editor_test_support.h"
#include "gui/records/record_editors.h"
#include "records/record_edits.h"

using namespace corvane;
using namespace corvane::test;

class PenetrationTestEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void addTestsWithCorrection() {
    EditorFixture f;
    PenetrationTestEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    QCOMPARE(editor.windowTitle(), QStringLiteral("增加标准贯入试验"));
    QCOMPARE(child<QPushButton>(&editor, "AN1")->text(), QStringLiteral("增 加"));
    auto* top = child<QLineEdit>(&editor, "BGDSD");
    auto* bottom = child<QLineEdit>(&editor, "BGDISD");
    auto* blows = child<QLineEdit>(&editor, "SCJS");
    auto* corrected = child<QLineEdit>(&editor, "XZJS");

    // Enter in 实测 with an empty 底深度 does nothing.
    typeText(blows, "20");
    // Enter in the blow count does nothing while the bottom is empty: no message and no save.
    QTest::keyClick(blows, Qt::Key_Return);
    QVERIFY(f.prompt.asked.empty());
    QVERIFY(loadTests(f.project, "ZK1").empty());

    // A bottom set before the top is overwritten by the proposal made when the top is left.
    bottom->setText("9.99");
    typeText(top, "4");
    blows->setFocus();
    QCOMPARE(top->text(), QStringLiteral("4.00"));
    // The proposed bottom is the top plus 0.3 m: 4.00 gives 4.30.
    QCOMPARE(bottom->text(), QStringLiteral("4.30"));  // replaces what it held
    corrected->setFocus();
    // The corrected count is proposed only when its box is entered.
    QCOMPARE(corrected->text(), QStringLiteral("18.3"));
    blows->setFocus();
    QTest::keyClick(blows, Qt::Key_Return);
    QVERIFY(editor.isVisible());
    // After a save the form clears and focus returns to the top box, ready for the next test.
    QVERIFY(top->hasFocus());
    QCOMPARE(top->text(), QString());
    QCOMPARE(corrected->text(), QString());

    typeText(top, "0.5");
    typeText(blows, "10");
    corrected->setFocus();
    // Here 0.5 gives 0.80, and the proposed correction equals the 10 blows.
    QCOMPARE(bottom->text(), QStringLiteral("0.80"));
    QCOMPARE(corrected->text(), QStringLiteral("10.0"));
    QTest::mouseClick(child<QPushButton>(&editor, "AN1"), Qt::LeftButton);

    typeText(top, "25");
    typeText(blows, "17.8");
    // This Enter comes without entering the corrected box, yet the save still fills in the bottom
    // (25.3) and the correction.
    QTest::keyClick(blows, Qt::Key_Return);
    QCOMPARE(f.redraws, 3);

    const auto tests = loadTests(f.project, "ZK1");
    QCOMPARE(tests.size(), std::size_t(3));
    // Tests come back ordered by depth: 0.5, 4 and 25 m.
    QCOMPARE(tests[0].实测击数, 10.0f);
    QCOMPARE(tests[1].校正击数, 18.3f);
    QCOMPARE(tests[2].底深度, 25.3f);
    // The typed 17.8 is stored as 17, dropping the fraction.
    QCOMPARE(tests[2].实测击数, 17.0f);
    QCOMPARE(tests[2].校正击数, 11.9f);  // 17 × 0.70
    QCOMPARE(f.hole("标贯数量"), std::string("3"));
  }

  void refusals() {
    EditorFixture f;
    PenetrationTestEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    typeText(child<QLineEdit>(&editor, "BGDSD"), "3");
    QTest::keyClick(child<QLineEdit>(&editor, "BGDSD"), Qt::Key_Return);
    // Enter with only the top filled asks for the full data first.
    QCOMPARE(f.prompt.last(), std::string("请先完整输入标贯数据！"));
    child<QLineEdit>(&editor, "BGDISD")->setText("2.5");
    child<QLineEdit>(&editor, "SCJS")->setText("5");
    QVERIFY(!editor.confirm());
    QCOMPARE(f.prompt.last(), std::string("底深度不能小于顶深度。"));
    child<QLineEdit>(&editor, "BGDISD")->setText("3.3");
    child<QLineEdit>(&editor, "SCJS")->setText("-5");
    QVERIFY(!editor.confirm());
    QCOMPARE(f.prompt.last(), std::string("击数不能为负数。"));
    QVERIFY(loadTests(f.project, "ZK1").empty());
  }

  void editAtPointAndFromList() {
    EditorFixture f;
    QVERIFY(saveTest(f.project, f.prompt, "ZK1", 0, {"4", "4.3", "20", "18.34"}));
    QVERIFY(saveTest(f.project, f.prompt, "ZK1", 0, {"8", "8.3", "12", "10"}));
    {
      // 460 is close to the mark of the 4–4.3 m test, so that test opens.
      PenetrationTestEditor editor(f.context(460));  // 4.15 m is at 466
      QVERIFY(editor.start(EditorMode::EditAtPoint));
      showActive(editor);
      QCOMPARE(editor.windowTitle(), QStringLiteral("编辑标准贯入试验"));
      QCOMPARE(child<QPushButton>(&editor, "AN1")->text(), QStringLiteral("更 改"));
      QCOMPARE(child<QLineEdit>(&editor, "SCJS")->text(), QStringLiteral("20"));
      // Stored values are shown as saved, with 18.34 not rounded to one decimal.
      QCOMPARE(child<QLineEdit>(&editor, "XZJS")->text(), QStringLiteral("18.34"));
      auto* top = child<QLineEdit>(&editor, "BGDSD");
      auto* bottom = child<QLineEdit>(&editor, "BGDISD");
      top->setFocus();
      top->setText("4.1");
      bottom->setFocus();
      // When editing, the bottom keeps its stored value instead of being proposed from the new
      // top.
      QCOMPARE(bottom->text(), QStringLiteral("4.30"));  // no proposal when editing
      QTest::keyClick(bottom, Qt::Key_Return);
      QVERIFY(!editor.isVisible());
      QCOMPARE(f.redraws, 1);
      QCOMPARE(loadTests(f.project, "ZK1").at(0).顶深度, 4.1f);
    }
    const auto id = loadTests(f.project, "ZK1").at(1).id;
    {
      PenetrationTestEditor editor(f.context());
      QVERIFY(editor.start(EditorMode::EditFromList, id));
      // An emptied corrected count is saved as 0.
      child<QLineEdit>(&editor, "XZJS")->setText("");
      QVERIFY(editor.confirm());
      QCOMPARE(f.refreshes, 1);
      QCOMPARE(loadRecord(f.project, id)->校正击数, 0.0f);
    }
    f.prompt.answers = {Answer::Yes};
    deletePenetrationTestAtPoint(f.context(620));  // 8.15 m is at 626
    // The delete helper names the hole and the depth range in its question, and Yes removes the
    // test.
    QCOMPARE(f.prompt.last(), std::string("是否删除钻孔ZK1的标贯：8.00～8.30？"));
    QCOMPARE(loadTests(f.project, "ZK1").size(), std::size_t(1));

    EditorFixture empty;
    PenetrationTestEditor none(empty.context(460));
    // With no tests stored, editing at the point fails and deleting asks nothing.
    QVERIFY(!none.start(EditorMode::EditAtPoint));
    deletePenetrationTestAtPoint(empty.context(460));
    QVERIFY(empty.prompt.asked.empty());
  }
};

QTEST_MAIN(PenetrationTestEditorTest)
#include "penetration_test_editor_test.moc"
