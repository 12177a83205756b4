// The main window's menus and popup entries open the record editors over the hole on show.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>

#include "app/add_hole_dialog.h"
#include "app/main_window.h"
#include "main_window_test_support.h"
#include "gui/records/layer_editor.h"
#include "gui/records/sample_editor.h"
#ifndef Q_MOC_RUN  // the meta-object compiler does not read identifiers in Chinese
#include "records/current_hole.h"
#include "records/record_edits.h"
#endif

using namespace corvane;
using corvane::test::newProjectWithHole;

namespace {

// Fills the open editor with each layer, confirms each, and closes it.
void answerLayerEditor(std::vector<std::pair<QString, QString>> layers) {
  QTimer::singleShot(0, [layers] {
    auto* editor = qobject_cast<LayerEditor*>(QApplication::activeModalWidget());
    if (!editor) return;
    for (const auto& [depth, description] : layers) {
      editor->findChild<QLineEdit*>(QStringLiteral("层底深度B"))->setText(depth);
      editor->findChild<QPlainTextEdit*>(QStringLiteral("BJK"))->setPlainText(description);
      editor->confirm();
    }
    editor->reject();
  });
}

}  // namespace

class RecordEditorsInMainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void menusOpenTheEditorsOverTheHoleOnShow() {
    QTemporaryDir dir;
    test::ScriptedAnswers prompt;
    MainWindow w(&prompt);
    w.show();
    newProjectWithHole(w, prompt, (dir.path() + "/p.gcs").toStdString());
    QCOMPARE(QString::fromStdString(w.currentHole().孔号), QStringLiteral("ZK1"));

    answerLayerEditor({{"5", QStringLiteral("混凝土")}, {"10", QStringLiteral("砂岩")}, {"8", QStringLiteral("粘土")}});
    w.commands().action(Command::AddLayer)->trigger();
    QCOMPARE(loadLayers(w.project(), "ZK1").size(), std::size_t(3));
    // The redraw reloaded the hole on show with its new depth.
    QCOMPARE(w.currentHole().终孔深度, 10.0f);

    // The popup entry deletes the layer under the click (the top of page 1: the first).
    prompt.answers = {Answer::Yes};
    w.commands().action(Command::LayerDelete)->trigger();
    QCOMPARE(prompt.last(), std::string("确实要删除本层？(5.00m)"));
    QCOMPARE(loadLayers(w.project(), "ZK1").size(), std::size_t(2));

    QTimer::singleShot(0, [] {
      auto* editor = qobject_cast<SampleEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      editor->findChild<QLineEdit*>(QStringLiteral("QYBH"))->setText("1-1");
      editor->findChild<QLineEdit*>(QStringLiteral("QYDSD1"))->setText("6.00");
      editor->findChild<QLineEdit*>(QStringLiteral("QYDSD2"))->setText("6.40");
      editor->confirm();
      editor->reject();
    });
    w.commands().action(Command::AddSample)->trigger();
    QCOMPARE(loadSamples(w.project(), "ZK1").size(), std::size_t(1));
    QVERIFY(w.project().isChanged());
    w.project().closeProject();
  }
};

QTEST_MAIN(RecordEditorsInMainWindowTest)
#include "record_editors_test.moc"
