/*
 * Exercises the layer editor in each of its modes against a scripted fixture: adding several
 * layers in one opening, editing or deleting the layer under a click on the drawn log, and editing
 * a layer chosen from a list. Each test builds an `EditorFixture`, calls `start` with a mode, and
 * shows the editor before typing or clicking. It then checks the editor's widgets, the fixture's
 * prompts, redraw and refresh counts, and the layers and hole fields read back from the project.
 * Widgets are found by object name, so these names must stay in step with the editor's form.
 */
#include "gui/records/layer_editor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "editor_test_support.h"
#include "gui/shared/editor_fields.h"
#include "records/record_edits.h"

using namespace corvane;
using namespace corvane::test;

class LayerEditorTest : public QObject {
  Q_OBJECT

 private:
  // Types into a field the way a user does: focus, keys.
  static void type(QWidget* field, const QString& text) { typeText(field, text); }
  // Fills the depth and description boxes and presses the add button. The type box is left as the
  // editor sets it, so the weathering grade comes only from the description rule.
  static void addLayer(LayerEditor& editor, const QString& depth, const QString& description) {
    type(child<QLineEdit>(&editor, "层底深度B"), depth);
    type(child<QPlainTextEdit>(&editor, "BJK"), description);
    QTest::mouseClick(child<QPushButton>(&editor, "AN1"), Qt::LeftButton);
  }

 private slots:
  void addThreeLayersInOneOpening() {
    EditorFixture f;
    LayerEditor editor(f.context());
    // In Add mode the position box is read-only and the spinner is disabled; the position only
    // advances as layers are saved.
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    QCOMPARE(editor.windowTitle(), QStringLiteral("增加分层"));
    QCOMPARE(child<QPushButton>(&editor, "AN1")->text(), QStringLiteral("增加/插入"));
    auto* position = child<QLineEdit>(&editor, "CX");
    QCOMPARE(position->text(), QStringLiteral("1"));
    QVERIFY(position->isReadOnly());
    QVERIFY(!child<UpDownSpinner>(&editor, "CXX")->isEnabled());

    // Each add saves one layer and clears the form, so the position moves from 1 to 2 here and
    // reaches 4 after three adds.
    addLayer(editor, "5", "灰色混凝土，胶结好");
    QCOMPARE(position->text(), QStringLiteral("2"));
    // The window stays open with its fields emptied.
    QVERIFY(editor.isVisible());
    QCOMPARE(child<QLineEdit>(&editor, "层底深度B")->text(), QString());
    QCOMPARE(child<QPlainTextEdit>(&editor, "BJK")->toPlainText(), QString());
    QCOMPARE(child<QComboBox>(&editor, "ZHK")->currentText(), QStringLiteral("无"));
    addLayer(editor, "10", "中风化砂岩：灰白色\n岩芯呈柱状");
    addLayer(editor, "8", "黄色粘土");
    QCOMPARE(position->text(), QStringLiteral("4"));
    // One redraw of the log per saved layer.
    QCOMPARE(f.redraws, 3);
    // The redrawn log shows the three bottoms.
    QVERIFY(f.drawn("5.00") >= 1);  // bottom and thickness of the first layer
    // Depths are drawn with two decimals, so 8 and 10 appear as 8.00 and 10.00.
    QCOMPARE(f.drawn("8.00"), std::size_t(1));
    QCOMPARE(f.drawn("10.00"), std::size_t(1));

    // Layers come back ordered by depth (5, 8, 10), not in the order they were added (5, 10, 8).
    const auto layers = loadLayers(f.project, "ZK1");
    QCOMPARE(layers.size(), std::size_t(3));
    // The concrete description of the 5 m layer gives it the 桩身 grade.
    QCOMPARE(layers[0].风化程度, std::string("桩身"));
    QCOMPARE(layers[1].层底深度, 8.0f);
    QCOMPARE(layers[1].风化程度, std::string("无"));
    // A clay description yields no rock pattern, so 岩性花纹 stays empty.
    QCOMPARE(layers[1].岩性花纹, std::string());
    // The rock name gives the pattern; the weathering grade gives the 类型.
    QCOMPARE(layers[2].岩性花纹, std::string("砂岩"));
    QCOMPARE(layers[2].风化程度, std::string("中风化"));
    // A newline typed in the description is stored as CR LF.
    QCOMPARE(layers[2].描述, std::string("中风化砂岩：灰白色\r\n岩芯呈柱状"));
    // The hole follows: tested pile length from the 桩身 layer, final depth, pages, ti.
    QCOMPARE(f.hole("检测桩长"), std::string("5.0"));
    QCOMPARE(f.hole("终孔深度"), std::string("10.0"));
    QCOMPARE(f.hole("YS"), std::string("1"));
    // The hole's ti must no longer hold the fixed timestamp, which shows that saving a layer
    // restamps the hole.
    QVERIFY(f.hole("ti") != "2020-01-01 00:00:00");
  }

  void descriptionRuleShowsPatternAndType() {
    EditorFixture f;
    LayerEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    // The description rule runs when the box loses focus, which is why focus is moved to the layer
    // number box next.
    type(child<QPlainTextEdit>(&editor, "BJK"), "浅灰色粉砂岩：中粗粒");
    child<QLineEdit>(&editor, "层号B")->setFocus();
    QCOMPARE(editor.currentPattern(), std::string("粉砂岩"));
    QVERIFY(!child<QLabel>(&editor, "HB_HW1")->pixmap().isNull());
    // Applying the rule alone counts as a modification.
    QVERIFY(editor.isModified());
    type(child<QPlainTextEdit>(&editor, "BJK"), "");
    // `setPlainText` sends no key events, so the box is focused and then left so that the rule
    // still runs on the new text.
    child<QPlainTextEdit>(&editor, "BJK")->setPlainText("桩顶浮浆");
    child<QPlainTextEdit>(&editor, "BJK")->setFocus();
    child<QLineEdit>(&editor, "层号B")->setFocus();
    QCOMPARE(child<QComboBox>(&editor, "ZHK")->currentText(), QStringLiteral("浮浆"));
    // 桩顶浮浆 sets the type box to 浮浆 and clears the pattern, so the pattern image is emptied too.
    QCOMPARE(editor.currentPattern(), std::string());
    QVERIFY(child<QLabel>(&editor, "HB_HW1")->pixmap().isNull());
  }

  void pickedPatternIsStoredInAddMode() {
    EditorFixture f;
    LayerEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    type(child<QLineEdit>(&editor, "层底深度B"), "3");
    type(child<QPlainTextEdit>(&editor, "BJK"), "砂岩");
    child<QLineEdit>(&editor, "层号B")->setFocus();
    QCOMPARE(editor.currentPattern(), std::string("砂岩"));
    // A pattern picked from the picker replaces the one the description rule gave.
    editor.applyPickedPattern("泥岩");  // a double click in the pattern picker
    QCOMPARE(editor.currentPattern(), std::string("泥岩"));
    QVERIFY(!child<QLabel>(&editor, "HB_HW1")->pixmap().isNull());
    // Passing through the description without changing it keeps the picked pattern.
    child<QPlainTextEdit>(&editor, "BJK")->setFocus();
    child<QLineEdit>(&editor, "层号B")->setFocus();
    QCOMPARE(editor.currentPattern(), std::string("泥岩"));
    // Confirming in Add mode stores the picked pattern rather than re-deriving it from the
    // description.
    QVERIFY(editor.confirm());
    QCOMPARE(loadLayers(f.project, "ZK1").at(0).岩性花纹, std::string("泥岩"));
  }

  void fieldRewritesAndSelectAll() {
    EditorFixture f;
    LayerEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    auto* depth = child<QLineEdit>(&editor, "层底深度B");
    auto* recovery = child<QLineEdit>(&editor, "采取率B");
    type(depth, "12.5");
    type(recovery, "95");
    child<QLineEdit>(&editor, "层号B")->setFocus();
    // On leaving, the depth is rewritten to two decimals (12.5 → 12.50) and the recovery to one
    // (95 → 95.0).
    QCOMPARE(depth->text(), QStringLiteral("12.50"));
    QCOMPARE(recovery->text(), QStringLiteral("95.0"));
    depth->setFocus();
    // Selection on focus can land only after the event loop runs, so QTRY polls for it.
    QTRY_COMPARE(depth->selectedText(), QStringLiteral("12.50"));
    // Enter in a field confirms.
    type(child<QPlainTextEdit>(&editor, "BJK"), "粘土");
    depth->setFocus();
    QTest::keyClick(depth, Qt::Key_Return);
    QVERIFY(f.prompt.asked.empty());  // one key press, one confirm
    // The recovery is stored as the text shown in the box, 95.0.
    QCOMPARE(loadLayers(f.project, "ZK1").at(0).采取率, std::string("95.0"));
    // A depth of 0 is refused and nothing is saved.
    type(depth, "0");
    // Zero counts as no depth, so the save is refused with the message asking for one.
    QTest::keyClick(depth, Qt::Key_Return);
    QCOMPARE(f.prompt.last(), std::string("请输入层底深度!"));
    QCOMPARE(loadLayers(f.project, "ZK1").size(), std::size_t(1));
  }

  void editAtPointThenSpinAndDelete() {
    EditorFixture f;
    for (const char* d : {"5", "8", "10"})
      QVERIFY(saveLayer(f.project, f.prompt, "ZK1", 0, {std::string("L") + d, d, "粘土", "", "", "无"}));
    QVERIFY(saveSample(f.project, f.prompt, "ZK1", 0, {"S", "8.0", "8.4", "", "砼样"}));
    // The sample's bottom at 8.4 m lies below the 8 m bottom, so at first it belongs to L10.
    QCOMPARE(loadSamples(f.project, "ZK1").at(0).层号, std::string("L10"));
    {
      // 8.00 m lies at y 620 on page 1; a click at 560 designates that layer.
      LayerEditor editor(f.context(560));
      // 560 is above the 8.00 m bottom at 620, so the click falls inside the layer that ends
      // there, the second one.
      QVERIFY(editor.start(EditorMode::EditAtPoint));
      showActive(editor);
      QCOMPARE(editor.windowTitle(), QStringLiteral("编辑分层"));
      QCOMPARE(child<QLineEdit>(&editor, "CX")->text(), QStringLiteral("2"));
      auto* depth = child<QLineEdit>(&editor, "层底深度B");
      QCOMPARE(depth->text(), QStringLiteral("8.00"));
      // The neighbour's depth is refused, its own accepted.
      depth->setText("10.00");
      // 10.00 is the third layer's bottom, so the duplicate check refuses it and keeps the window
      // open.
      QVERIFY(!editor.confirm());
      QCOMPARE(f.prompt.last(), std::string("您输入的层(深度)已存在，请校对！"));
      QVERIFY(editor.isVisible());

      // The spinner asks about unsaved changes: Cancel stays, No drops them and moves on.
      type(child<QLineEdit>(&editor, "层号B"), "x");
      f.prompt.answers = {Answer::Cancel};
      QTest::mouseClick(child<UpDownSpinner>(&editor, "CXX")->upButton(), Qt::LeftButton);
      QCOMPARE(f.prompt.last(), std::string("分层数据已修改，是否确定？"));
      QCOMPARE(child<QLineEdit>(&editor, "CX")->text(), QStringLiteral("2"));
      f.prompt.answers = {Answer::No};
      QTest::mouseClick(child<UpDownSpinner>(&editor, "CXX")->upButton(), Qt::LeftButton);
      QCOMPARE(child<QLineEdit>(&editor, "CX")->text(), QStringLiteral("3"));
      QCOMPARE(depth->text(), QStringLiteral("10.00"));
      // Position 3 is the last layer, so a further up click leaves the position unchanged.
      QTest::mouseClick(child<UpDownSpinner>(&editor, "CXX")->upButton(), Qt::LeftButton);
      QCOMPARE(child<QLineEdit>(&editor, "CX")->text(), QStringLiteral("3"));
      QTest::mouseClick(child<UpDownSpinner>(&editor, "CXX")->downButton(), Qt::LeftButton);
      // Moving back reloads the stored layer, showing that No discarded the 10.00 typed earlier.
      QCOMPARE(depth->text(), QStringLiteral("8.00"));

      // Yes saves and closes.
      depth->setText("8.5");
      // `typeText` appends to what the box holds, so the stored number becomes L8 followed by ②.
      type(child<QLineEdit>(&editor, "层号B"), "②");
      f.prompt.answers = {Answer::Yes};
      const int redraws = f.redraws;
      QTest::mouseClick(child<UpDownSpinner>(&editor, "CXX")->upButton(), Qt::LeftButton);
      QVERIFY(!editor.isVisible());
      // Yes saves and closes with Accepted, and the log is redrawn once with 8.50 in place of
      // 8.00.
      QCOMPARE(editor.result(), int(QDialog::Accepted));
      QCOMPARE(f.redraws, redraws + 1);
      QCOMPARE(f.drawn("8.50"), std::size_t(1));
      QCOMPARE(f.drawn("8.00"), std::size_t(0));
      const auto layers = loadLayers(f.project, "ZK1");
      QCOMPARE(layers[1].层底深度, 8.5f);
      QCOMPARE(layers[1].层号, std::string("L8②"));
      // The sample's bottom now lies in the edited layer.
      QCOMPARE(loadSamples(f.project, "ZK1").at(0).层号, std::string("L8②"));
    }
    {
      // Below the last layer: nothing to edit.
      LayerEditor editor(f.context(800));
      // Below the deepest bottom no layer contains the click, so `start` fails and opens nothing.
      QVERIFY(!editor.start(EditorMode::EditAtPoint));
    }
    {
      LayerEditor editor(f.context(560));
      f.prompt.answers = {Answer::Yes};
      // Delete mode only asks and deletes, without opening a window, so `start` returns false even
      // after Yes.
      QVERIFY(!editor.start(EditorMode::DeleteAtPoint));
      QCOMPARE(f.prompt.last(), std::string("确实要删除本层？(8.50m)"));
      QCOMPARE(loadLayers(f.project, "ZK1").size(), std::size_t(2));
      QCOMPARE(f.drawn("8.50"), std::size_t(0));
      // After the delete, 10.00 is still drawn once and 8.50 is gone.
      QCOMPARE(f.drawn("10.00"), std::size_t(1));
    }
  }

  void deleteAtPointOnPageTwo() {
    EditorFixture f;
    for (const char* d : {"20", "25", "30"})
      QVERIFY(saveLayer(f.project, f.prompt, "ZK1", 0, {std::string("L") + d, d, "", "", "", ""}));
    QVERIFY(saveSample(f.project, f.prompt, "ZK1", 0, {"S", "24.6", "25", "", "岩样"}));
    // On page 2, y 400 is 1140 on the continuous log: inside the 25 m layer (1300).
    LayerEditor editor(f.context(400, 2));
    f.prompt.answers = {Answer::No};
    // With No the layer count stays at three.
    QVERIFY(!editor.start(EditorMode::DeleteAtPoint));
    QCOMPARE(loadLayers(f.project, "ZK1").size(), std::size_t(3));
    f.prompt.answers = {Answer::Yes};
    QVERIFY(!editor.start(EditorMode::DeleteAtPoint));
    QCOMPARE(f.prompt.last(), std::string("确实要删除本层？(25.00m)"));
    const auto layers = loadLayers(f.project, "ZK1");
    QCOMPARE(layers.size(), std::size_t(2));
    // The 20 m and 30 m layers remain, so the second layer is now the 30 m one.
    QCOMPARE(layers[1].层底深度, 30.0f);
    // The sample at 24.6–25 m moves to the layer below the deleted one, L30.
    QCOMPARE(loadSamples(f.project, "ZK1").at(0).层号, std::string("L30"));
    // A 30 m hole still needs two pages, so YS stays 2.
    QCOMPARE(f.hole("YS"), std::string("2"));
  }

  void editFromListActsOnTheLayersHole() {
    EditorFixture f;
    // A second hole, ZK2, is created so the edit can be shown to act on the layer's own hole
    // rather than the one on the log (ZK1).
    f.project.write("INSERT INTO 桩号孔号表 (孔号, 比例, ti) VALUES ('ZK2', 100, '2020-01-01 00:00:00')");
    QVERIFY(saveLayer(f.project, f.prompt, "ZK2", 0, {"1", "4", "砂岩", "", "砂岩", "无"}));
    QVERIFY(saveLayer(f.project, f.prompt, "ZK2", 0, {"2", "6", "泥岩", "", "泥岩", "无"}));
    const auto id = loadLayers(f.project, "ZK2").at(0).id;
    // Resetting ti after the saves lets the test tell whether the confirm restamps the hole.
    f.project.write("UPDATE 桩号孔号表 SET ti='2020-01-01 00:00:00'");
    LayerEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::EditFromList, id));
    showActive(editor);
    // A layer opened from the list cannot be moved away from, so the spinner is disabled.
    QVERIFY(!child<UpDownSpinner>(&editor, "CXX")->isEnabled());
    QCOMPARE(child<QPlainTextEdit>(&editor, "BJK")->toPlainText(), QStringLiteral("砂岩"));
    auto* depth = child<QLineEdit>(&editor, "层底深度B");
    depth->setText("6");
    // The duplicate check compares against layers of ZK2, whose other layer ends at 6 m.
    QVERIFY(!editor.confirm());  // the other layer of ZK2 ends there
    depth->setText("5");
    QCOMPARE(editor.currentPattern(), std::string("砂岩"));  // as stored
    editor.applyPickedPattern("粉砂岩");
    QVERIFY(editor.isModified());
    QVERIFY(editor.confirm());
    QVERIFY(!editor.isVisible());
    // Editing from the list refreshes the list and does not redraw the log.
    QCOMPARE(f.refreshes, 1);
    QCOMPARE(f.redraws, 0);
    QVERIFY(f.hole("ti", "ZK2") != "2020-01-01 00:00:00");
    QCOMPARE(f.hole("ti"), std::string("2020-01-01 00:00:00"));  // ZK1 on the log is untouched
    QCOMPARE(loadLayers(f.project, "ZK2").at(0).层底深度, 5.0f);
    QCOMPARE(loadLayers(f.project, "ZK2").at(0).岩性花纹, std::string("粉砂岩"));
    // ZK2's final depth stays 6.0, the bottom of its deeper layer.
    QCOMPARE(f.hole("终孔深度", "ZK2"), std::string("6.0"));
    // A layer that is gone opens nothing.
    LayerEditor gone(f.context());
    // An id with no stored layer makes `start` fail.
    QVERIFY(!gone.start(EditorMode::EditFromList, 999));
  }
};

QTEST_MAIN(LayerEditorTest)
#include "layer_editor_test.moc"
