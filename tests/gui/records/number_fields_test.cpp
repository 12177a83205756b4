// Letters typed into the editors' number boxes: the save is refused with a message that
// names the box, the window keeps the text, and the stored record stays as it was. Blank
// optional boxes keep their meaning. Also the layer type box offering the sediment and
// the weathering grades.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "editor_test_support.h"
#include "gui/records/layer_editor.h"
#include "gui/records/penetration_test_editor.h"
#include "gui/records/sample_editor.h"
#include "records/record_edits.h"

using namespace corvane;
using namespace corvane::test;

namespace {

struct Case {
  const char* box;     // object name of the number box
  const char* typed;   // what the user types
  const char* field;   // the name the message must give
};

// Types into the box, leaves it (the box is rewritten when left) and confirms.
template <typename Editor>
void typeAndConfirm(Editor& editor, const Case& c) {
  auto* box = child<QLineEdit>(&editor, c.box);
  box->selectAll();
  typeText(box, QString::fromUtf8(c.typed));
  // Leaving the box: a number is rewritten, letters must stay for the user to see.
  child<QPushButton>(&editor, "AN2")->setFocus();
  QCOMPARE(box->text(), QString::fromUtf8(c.typed));
  QVERIFY(!editor.confirm());
}

void expectNamed(const ScriptedAnswers& prompt, const char* field) {
  QVERIFY(!prompt.asked.empty());
  const std::string said = prompt.last();
  QVERIFY2(said.find(std::string("“") + field + "”") != std::string::npos, said.c_str());
  QVERIFY2(said.find("数字") != std::string::npos, said.c_str());
}

}  // namespace

class NumberFieldsTest : public QObject {
  Q_OBJECT

 private slots:
  void sampleBoxesRefuseLetters() {
    const Case cases[] = {{"KYQD", "abc", "强度"}, {"QYDSD1", "x1", "顶深度"},
                          {"QYDSD2", "1..2", "底深度"}};
    for (const Case& c : cases) {
      EditorFixture f;
      QVERIFY(saveSample(f.project, f.prompt, "ZK1", 0, {"1-1", "3", "3.4", "52", "砼样"}));
      SampleEditor editor(f.context(428));  // the mark at mid-depth 3.2 m
      QVERIFY(editor.start(EditorMode::EditAtPoint));
      showActive(editor);
      typeAndConfirm(editor, c);
      expectNamed(f.prompt, c.field);
      QVERIFY(editor.isVisible());
      const auto stored = loadSamples(f.project, "ZK1");
      QCOMPARE(stored.size(), std::size_t(1));
      QCOMPARE(stored[0].抗压强度, 52.0f);
      QCOMPARE(stored[0].顶深度, 3.0f);
      QCOMPARE(stored[0].底深度, 3.4f);
    }
  }

  void emptyStrengthStillMeansNone() {
    EditorFixture f;
    QVERIFY(saveSample(f.project, f.prompt, "ZK1", 0, {"1-1", "3", "3.4", "", "砼样"}));
    QCOMPARE(loadSamples(f.project, "ZK1").at(0).抗压强度, 0.0f);
    QVERIFY(f.prompt.asked.empty());
  }

  void testBoxesRefuseLetters() {
    const Case cases[] = {{"BGDSD", "abc", "顶深度"}, {"SCJS", "xyz", "实测击数"},
                          {"XZJS", "q", "校正击数"}, {"BGDISD", "5,3", "底深度"},
                          // Beyond single precision: kept and refused, never shown as 0.00.
                          {"BGDSD", "1e39", "顶深度"}};
    for (const Case& c : cases) {
      EditorFixture f;
      QVERIFY(saveTest(f.project, f.prompt, "ZK1", 0, {"5", "5.3", "17", "13.3"}));
      PenetrationTestEditor editor(f.context(506));  // the mark at mid-depth 5.15 m
      QVERIFY(editor.start(EditorMode::EditAtPoint));
      showActive(editor);
      typeAndConfirm(editor, c);
      expectNamed(f.prompt, c.field);
      const auto stored = loadTests(f.project, "ZK1");
      QCOMPARE(stored.size(), std::size_t(1));
      QCOMPARE(stored[0].顶深度, 5.0f);
      QCOMPARE(stored[0].实测击数, 17.0f);
      QCOMPARE(stored[0].校正击数, 13.3f);
    }
  }

  void newTestWithLettersIsNotStored() {
    EditorFixture f;
    PenetrationTestEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    typeText(child<QLineEdit>(&editor, "BGDSD"), "abc");
    typeText(child<QLineEdit>(&editor, "BGDISD"), "5.3");
    typeText(child<QLineEdit>(&editor, "SCJS"), "xyz");
    child<QPushButton>(&editor, "AN2")->setFocus();
    QVERIFY(!editor.confirm());
    expectNamed(f.prompt, "顶深度");
    QVERIFY(loadTests(f.project, "ZK1").empty());
  }

  void layerBoxesRefuseLetters() {
    const Case cases[] = {{"层底深度B", "abc", "层底深度"}};
    for (const Case& c : cases) {
      EditorFixture f;
      QVERIFY(saveLayer(f.project, f.prompt, "ZK1", 0, {"1", "8", "砂岩", "95.0", "", "无"}));
      LayerEditor editor(f.context(500));
      QVERIFY(editor.start(EditorMode::EditAtPoint));
      showActive(editor);
      typeAndConfirm(editor, c);
      expectNamed(f.prompt, c.field);
      const auto stored = loadLayers(f.project, "ZK1");
      QCOMPARE(stored.size(), std::size_t(1));
      QCOMPARE(stored[0].层底深度, 8.0f);
      QCOMPARE(stored[0].采取率, std::string("95.0"));
    }
  }

  void layerTypeOffersSedimentAndGrades() {
    EditorFixture f;
    LayerEditor editor(f.context());
    QVERIFY(editor.start(EditorMode::Add));
    showActive(editor);
    auto* type = child<QComboBox>(&editor, "ZHK");
    QStringList items;
    for (int i = 0; i < type->count(); ++i) items << type->itemText(i);
    QCOMPARE(items, QStringList({"无", "架空", "浮浆", "桩身", "沉渣", "全风化", "强风化", "中风化",
                                 "微风化", "未风化"}));
    // The description's words pick the item, and what is stored is that text.
    struct Pick { const char* description; const char* item; };
    const Pick picks[] = {{"黄色粘土", "无"}, {"中风化砂岩：灰色", "中风化"}, {"沉渣：含砂", "沉渣"}};
    QWidget* description = editor.findChild<QWidget*>(QStringLiteral("BJK"));
    QVERIFY(description);
    for (const Pick& p : picks) {
      if (auto* plain = qobject_cast<QPlainTextEdit*>(description)) plain->setPlainText(QString::fromUtf8(p.description));
      else if (auto* rich = qobject_cast<QTextEdit*>(description)) rich->setPlainText(QString::fromUtf8(p.description));
      description->setFocus();
      child<QLineEdit>(&editor, "层底深度B")->setFocus();
      QCOMPARE(type->currentText(), QString::fromUtf8(p.item));
    }
    child<QLineEdit>(&editor, "层底深度B")->setText("12.5");
    QVERIFY(editor.confirm());
    QCOMPARE(f.text("select 风化程度 from 分层表"), std::string("沉渣"));
  }
};

QTEST_MAIN(NumberFieldsTest)
#include "number_fields_test.moc"
