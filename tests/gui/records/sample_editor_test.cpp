/*
 * Exercises the sample editor in Add mode, at a point on the log with its spinner, and from a
 * list, plus the point delete helper. In Add mode the tests check how the bottom depth is proposed
 * from the top and how the sample type is chosen from the pile bottom held in the layers. They
 * also check the refusal messages, and that the editor's focus handler is disconnected before its
 * child boxes are destroyed. Results are read from the fixture's prompts and counters and the
 * samples read back from the project.
 */
#include "gui/records/sample_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "editor_test_support.h"
#include "gui/shared/editor_fields.h"
#include "gui/records/record_editors.h"
#include "records/record_edits.h"

using namespace corvane;
using namespace corvane::test;

class SampleEditorTest : public QObject {
  Q_OBJECT

 private:
  // Saves a sample with the given number, depths and type and a strength of 30, in hole ZK1.
  static void saveSample3(EditorFixture& f, const char* number, const char* top, const char* bottom,
                          const char* type = "砼样") {
    QVERIFY(saveSample(f.project, f.prompt, "ZK1", 0, {number, top, bottom, "30", type}));
  }

 private slots:
  void addThreeSamplesWithProposals() {
    EditorFixture f;
    // The 桩身 layer ending at 12 m is the pile bottom that decides between concrete and rock
    // samples.
    QVERIFY(saveLayer(f.project, f.prompt, "ZK1", 0, {"1", "12", "混凝土", "", "", "桩身"}));
    QVERIFY(saveLayer(f.project, f.prompt, "ZK1", 0, {"2", "20", "砂岩", "", "", "无"}));
    SampleEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    QCOMPARE(editor.windowTitle(), QStringLiteral("增加取样"));
    QCOMPARE(child<QPushButton>(&editor, "AN1")->text(), QStringLiteral("增 加"));
    // In Add mode the sequence box is read-only and the spinner is disabled.
    QVERIFY(child<QLineEdit>(&editor, "QYXH")->isReadOnly());
    QVERIFY(!child<UpDownSpinner>(&editor, "YH")->isEnabled());
    auto* number = child<QLineEdit>(&editor, "QYBH");
    auto* top = child<QLineEdit>(&editor, "QYDSD1");
    auto* bottom = child<QLineEdit>(&editor, "QYDSD2");
    auto* strength = child<QLineEdit>(&editor, "KYQD");
    auto* type = child<QComboBox>(&editor, "QYLX");

    // 11.80 above the pile bottom: concrete; entering the bottom box proposes 0.4 m.
    typeText(number, "1-1");
    typeText(top, "11.8");
    bottom->setFocus();
    QCOMPARE(top->text(), QStringLiteral("11.80"));
    QCOMPARE(type->currentText(), QStringLiteral("砼样"));
    QCOMPARE(bottom->text(), QStringLiteral("12.20"));
    // Leaving the bottom at 12.20, below the pile: rock.
    strength->setFocus();
    // The type is re-decided whenever the bottom box is left; 12.20 lies below the 12 m pile
    // bottom.
    QCOMPARE(type->currentText(), QStringLiteral("岩样"));
    bottom->setText("12.00");
    bottom->setFocus();
    strength->setFocus();
    // A bottom equal to the pile bottom is not below it, so the sample stays concrete.
    QCOMPARE(type->currentText(), QStringLiteral("砼样"));  // not below
    typeText(strength, "35");
    number->setFocus();
    // The strength is rewritten to one decimal when its box is left.
    QCOMPARE(strength->text(), QStringLiteral("35.0"));
    QTest::keyClick(number, Qt::Key_Return);
    // Enter in the number box saves with no message, clears the form and returns focus to the
    // number box.
    QCOMPARE(f.prompt.asked.size(), std::size_t(0));
    QCOMPARE(child<QLineEdit>(&editor, "QYXH")->text(), QStringLiteral("1"));
    QCOMPARE(top->text(), QString());
    QVERIFY(number->hasFocus());

    typeText(number, "1-2");
    typeText(top, "12");
    bottom->setFocus();
    // A top at the pile bottom already makes the sample rock when the bottom box is entered.
    QCOMPARE(type->currentText(), QStringLiteral("岩样"));  // 12.00 is the pile bottom
    QCOMPARE(bottom->text(), QStringLiteral("12.40"));
    // The sample is saved with the proposed 12.40 bottom.
    QTest::keyClick(bottom, Qt::Key_Return);

    typeText(number, "1-3");
    typeText(top, "10");
    bottom->setFocus();
    // 10 + 0.4 gives 10.40, and this sample lies above the pile, so it is concrete.
    QCOMPARE(bottom->text(), QStringLiteral("10.40"));
    QTest::mouseClick(child<QPushButton>(&editor, "AN1"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&editor, "QYXH")->text(), QStringLiteral("3"));
    QVERIFY(editor.isVisible());
    // Three saves give three redraws, and the sequence box reads 3 after the third.
    QCOMPARE(f.redraws, 3);
    QCOMPARE(f.drawn("35.0"), std::size_t(1));  // the strength beside its mark

    const auto samples = loadSamples(f.project, "ZK1");
    QCOMPARE(samples.size(), std::size_t(3));
    // Samples come back ordered by depth, so the 10 m sample 1-3 is first.
    QCOMPARE(samples[0].样号, std::string("1-3"));
    QCOMPARE(samples[1].类型, std::string("砼样"));
    QCOMPARE(samples[1].抗压强度, 35.0f);
    QCOMPARE(samples[2].类型, std::string("岩样"));
    // Hole counts follow the types: two concrete samples (1-3 and 1-1) and one rock sample (1-2).
    QCOMPARE(f.hole("砼样数量"), std::string("2"));
    QCOMPARE(f.hole("岩样数量"), std::string("1"));
    QCOMPARE(samples[1].层号, std::string("1"));  // bottom 12.00 on the layer bottom
    // The 12.00–12.40 sample's bottom lies inside the second layer.
    QCOMPARE(samples[2].层号, std::string("2"));
  }

  void refusalsKeepTheWindowAndItsText() {
    EditorFixture f;
    SampleEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    auto* top = child<QLineEdit>(&editor, "QYDSD1");
    auto* bottom = child<QLineEdit>(&editor, "QYDSD2");
    typeText(top, "5");
    QTest::keyClick(top, Qt::Key_Return);
    // Enter with only the top filled asks for complete data, without an icon.
    QCOMPARE(f.prompt.last(), std::string("请先完整输入取样数据！"));
    QCOMPARE(f.prompt.asked.back().icon, Icon::None);
    typeText(child<QLineEdit>(&editor, "QYBH"), "A");
    top->setText("5.00");
    bottom->setText("4.00");
    QVERIFY(!editor.confirm());
    QCOMPARE(f.prompt.last(), std::string("底深度不能小于顶深度。"));
    // After a refusal the box still shows what was typed.
    QCOMPARE(bottom->text(), QStringLiteral("4.00"));
    child<QLineEdit>(&editor, "KYQD")->setText("-5");
    bottom->setText("5.40");
    QVERIFY(!editor.confirm());
    QCOMPARE(f.prompt.last(), std::string("强度不能为负数。"));
    QVERIFY(editor.isVisible());
    // None of the refused attempts stored a sample.
    QVERIFY(loadSamples(f.project, "ZK1").empty());
  }

  void editAtPointWithSpinner() {
    EditorFixture f;
    saveSample3(f, "A", "1", "1.4");
    saveSample3(f, "B", "2", "2.4");
    saveSample3(f, "C", "3", "3.4");
    // Marks at 348, 388 and 428; a click at 390 designates B.
    SampleEditor editor(f.context(390));
    QVERIFY(editor.start(EditorMode::EditAtPoint));
    showActive(editor);
    QCOMPARE(editor.windowTitle(), QStringLiteral("编辑取样"));
    QCOMPARE(child<QPushButton>(&editor, "AN1")->text(), QStringLiteral("更 改"));
    QCOMPARE(child<QLineEdit>(&editor, "QYXH")->text(), QStringLiteral("2"));
    QCOMPARE(child<QLineEdit>(&editor, "QYBH")->text(), QStringLiteral("B"));
    // The stored strength of 30 is shown as 30.0.
    QCOMPARE(child<QLineEdit>(&editor, "KYQD")->text(), QStringLiteral("30.0"));
    auto* spinner = child<UpDownSpinner>(&editor, "YH");
    child<QLineEdit>(&editor, "QYBH")->setText("dropped");
    // Two clicks move from B to C and reload the form; the number typed for B is not saved.
    QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&editor, "QYXH")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(&editor, "QYBH")->text(), QStringLiteral("C"));
    child<QLineEdit>(&editor, "QYDSD2")->setText("3.50");
    child<QComboBox>(&editor, "QYLX")->setCurrentText("土样");
    // Editing at a point confirms, closes and redraws once, and the type can be changed freely.
    QVERIFY(editor.confirm());
    QVERIFY(!editor.isVisible());
    QCOMPARE(f.redraws, 1);
    const auto samples = loadSamples(f.project, "ZK1");
    QCOMPARE(samples[1].样号, std::string("B"));  // the unsaved change was dropped
    QCOMPARE(samples[2].底深度, 3.5f);
    QCOMPARE(samples[2].类型, std::string("土样"));

    EditorFixture empty;
    SampleEditor none(empty.context(390));
    // With no samples stored, there is nothing at the point and `start` fails.
    QVERIFY(!none.start(EditorMode::EditAtPoint));
  }

  // Closing the window deletes its boxes and moves the application's focus while the window
  // is half destroyed; its focus handler must be gone by then, or it runs on a dead editor.
  void focusHandlerEndsBeforeTheBoxesGo() {
    EditorFixture f;
    // Starts true so the check fails if the probe's handler never runs.
    bool connectedWhileBoxesGo = true;
    auto* editor = new SampleEditor(f.context());
    QVERIFY(editor->start(EditorMode::Add));
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // Focus inside a box ensures destroying the boxes moves the application's focus.
    editor->findChild<QLineEdit*>("QYDSD1")->setFocus();
    // Deleted with the boxes, after the editor's own destructor has run. Disconnecting
    // tells whether the editor still listened to the focus then.
    auto* probe = new QObject(editor);
    connect(probe, &QObject::destroyed, [&] {
      // `disconnect` returns true only if a focusChanged connection to the editor still existed.
      connectedWhileBoxesGo = QObject::disconnect(qApp, &QApplication::focusChanged, editor, nullptr);
    });
    delete editor;
    QVERIFY(!connectedWhileBoxesGo);
  }

  void editFromListAndDeleteAtPoint() {
    EditorFixture f;
    // The sample is placed in hole ZK9 so the edit can be shown to restamp and recount that hole,
    // not ZK1.
    f.project.write("INSERT INTO 桩号孔号表 (孔号, 比例, ti) VALUES ('ZK9', 100, '2020-01-01 00:00:00')");
    QVERIFY(saveSample(f.project, f.prompt, "ZK9", 0, {"X", "1", "1.4", "", "岩样"}));
    const auto id = loadSamples(f.project, "ZK9").at(0).id;
    SampleEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::EditFromList, id));
    QCOMPARE(child<QLineEdit>(&editor, "QYXH")->text(), QStringLiteral("1"));
    // A sample opened from the list cannot be moved away from, so the spinner is disabled.
    QVERIFY(!child<UpDownSpinner>(&editor, "YH")->isEnabled());
    child<QLineEdit>(&editor, "KYQD")->setText("41.2");
    // The reset comes after the save, so a fresh ti can only come from this confirm.
    f.project.write("UPDATE 桩号孔号表 SET ti='2020-01-01 00:00:00'");
    QVERIFY(editor.confirm());
    // Editing from the list refreshes the list once.
    QCOMPARE(f.refreshes, 1);
    QVERIFY(f.hole("ti", "ZK9") != "2020-01-01 00:00:00");
    QCOMPARE(f.hole("岩样数量", "ZK9"), std::string("1"));
    QCOMPARE(loadRecord(f.project, id)->抗压强度, 41.2f);

    saveSample3(f, "S1", "1", "1.4");
    saveSample3(f, "S2", "2", "2.4");
    f.prompt.answers = {Answer::No};
    // 390 is nearest the mark of S2 (2–2.4 m), so the question names S2.
    deleteSampleAtPoint(f.context(390));
    QCOMPARE(f.prompt.last(), std::string("是否删除钻孔ZK1的取样：S2？"));
    QCOMPARE(f.redraws, 1);  // redrawn after No as well
    f.prompt.answers = {Answer::Yes};
    // With Yes, S2 is deleted and S1 remains.
    deleteSampleAtPoint(f.context(390));
    QCOMPARE(loadSamples(f.project, "ZK1").size(), std::size_t(1));
  }
};

QTEST_MAIN(SampleEditorTest)
#include "sample_editor_test.moc"
