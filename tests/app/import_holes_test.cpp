// 文件 › 导入数据 › "钻孔柱状图": the file dialog, the selection dialog in its import mode
// over the other project's holes, the renaming messages, and the chart afterwards.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "app/chart_area.h"
#include "app/commands.h"
#include "app/hole_navigator.h"
#include "app/main_window.h"
#include "gui/shared/hole_selection_dialog.h"
#include "main_window_test_support.h"
#include "message_box_test_support.h"
#include "ui/chart_canvas.h"
#include "ui/qt_text.h"
// moc cannot read the Chinese identifiers of the records headers.
#ifndef Q_MOC_RUN
#include "records/current_hole.h"
#include "records/hole_order.h"
#endif

using namespace corvane;

namespace {

// Runs on the selection dialog as soon as the import command opens it.
void onImportDialog(std::function<void(HoleSelectionDialog*)> act, bool* seen) {
  QTimer::singleShot(0, [act, seen] {
    auto* d = qobject_cast<HoleSelectionDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    *seen = true;
    act(d);
    if (d->isVisible()) d->reject();
  });
}

std::vector<std::string> listed(HoleSelectionDialog* d) {
  std::vector<std::string> numbers;
  for (int i = 0; i < d->list()->topLevelItemCount(); ++i)
    numbers.push_back(ss(d->list()->topLevelItem(i)->text(2)));
  return numbers;
}

}  // namespace

class ImportHolesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir;
  std::string source;

 private slots:
  void initTestCase() {
    source = ss(dir.filePath(QStringLiteral("other.gcs")));
    test::ScriptedAnswers quiet;
    ProjectDatabase other(quiet);
    QVERIFY(other.createFile(source));
    for (const char* n : {"ZK2", "ZK1", "ZK3"}) {
      QVERIFY(other.db().execute("INSERT INTO 桩号孔号表 (孔号, 比例, 终孔深度, SX) VALUES (?, 100, 40, ?)",
                                 {n, std::string(n) == "ZK1" ? 1 : std::string(n) == "ZK2" ? 2 : 3}));
      QVERIFY(other.db().execute(
          "INSERT INTO 分层表 (层号, 层底深度, 描述, 风化程度, 孔号) VALUES ('1', 40, '混凝土', '桩身', ?)", {n}));
    }
    other.closeProject();
  }

  void importRenamesAndShowsTheLastHole() {
    test::ScriptedAnswers prompt{Answer::Ok};
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    QVERIFY(!w.commands().action(Command::ImportHoles)->isEnabled());
    test::newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("import.gcs"))));
    QAction* command = w.commands().action(Command::ImportHoles);
    QVERIFY(command->isEnabled());
    QCOMPARE(command->text(), qs("钻孔柱状图"));
    prompt.asked.clear();
    prompt.requests.clear();

    prompt.files.push_back(source);
    bool seen = false;
    std::vector<std::string> rows;
    onImportDialog(
        [&rows](HoleSelectionDialog* d) {
          rows = listed(d);
          QVERIFY(d->okButton()->isVisible());
          QCOMPARE(d->list()->selectionMode(), QAbstractItemView::ExtendedSelection);
          d->list()->topLevelItem(0)->setSelected(true);
          d->list()->topLevelItem(2)->setSelected(true);
          // A picture of the dialog for a look at its texts.
          const QString shot = qEnvironmentVariable("CORVANE_SCREENSHOT");
          if (!shot.isEmpty()) d->grab().save(shot + QStringLiteral("/import_dialog.png"));
          d->okButton()->click();
        },
        &seen);
    command->trigger();
    QVERIFY(seen);
    QCOMPARE(prompt.requests.size(), size_t(1));
    QCOMPARE(prompt.requests[0].title, std::string("导入柱状图"));
    // The other project's holes in its order.
    QCOMPARE(rows, (std::vector<std::string>{"ZK1", "ZK2", "ZK3"}));
    QCOMPARE(prompt.texts(),
             (std::vector<std::string>{"ZK1已存在。",
                                       "已将导入孔“ZK1”孔号改为 “ZK1重复1” 导入数据库，请校对这两个钻孔。",
                                       "已导入2个钻孔：ZK1重复1、ZK3。"}));
    QCOMPARE(w.holeOrder().numbers(), (std::vector<std::string>{"ZK1", "ZK1重复1", "ZK3"}));
    // The last imported hole is on show, at its place, from its first page.
    QCOMPARE(w.currentHole().孔号, std::string("ZK3"));
    QCOMPARE(w.currentHole().position, 3);
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(w.chartArea()->page()->box("ZXKH")->text(), qs("ZK3"));
    QVERIFY(w.project().isChanged());
    QVERIFY(!w.navigator().selectionDialog() || !w.navigator().selectionDialog()->isVisible());
  }

  void refusalsAndDoubleClickImportNothing() {
    test::ScriptedAnswers prompt{Answer::Ok};
    MainWindow w(&prompt);
    w.show();
    w.startUp({});
    test::newProjectWithHole(w, prompt, ss(dir.filePath(QStringLiteral("refuse.gcs"))));
    QVERIFY(w.project().save());
    prompt.asked.clear();
    QAction* command = w.commands().action(Command::ImportHoles);

    // An upper-case extension is not a project file to import from: no dialog.
    const std::string upper = ss(dir.filePath(QStringLiteral("other.GCS")));
    QVERIFY(QFile::copy(qs(source), qs(upper)));
    bool seen = false;
    onImportDialog([](HoleSelectionDialog*) {}, &seen);
    prompt.files.push_back(upper);
    command->trigger();
    QVERIFY(!seen);
    QCOMPARE(prompt.texts(), std::vector<std::string>{"无法打开数据库!（文件扩展名不是gcs） [" + upper + "]"});
    QCoreApplication::processEvents();

    // A double click in the import mode closes the dialog without importing.
    prompt.files.push_back(source);
    onImportDialog([](HoleSelectionDialog* d) { test::doubleClickRow(d->list(), 1); }, &seen);
    command->trigger();
    QVERIFY(seen);
    QCOMPARE(w.holeOrder().numbers(), std::vector<std::string>{"ZK1"});
    QVERIFY(!w.project().isChanged());
    // "另一孔" afterwards is the go-to mode again.
    w.navigator().showHoleSelection();
    QCOMPARE(w.navigator().selectionDialog()->list()->selectionMode(),
             QAbstractItemView::SingleSelection);
  }

  // Both chosen holes are taken in the open project; every message stands in front while
  // it is read, the progress window never takes an Enter meant for one, and the import ends
  // with every hole under a 重复 number and a summary.
  void collidingNumbersWithRealMessages() {
    const std::string target = ss(dir.filePath(QStringLiteral("taken.gcs")));
    {
      test::ScriptedAnswers quiet;
      ProjectDatabase p(quiet);
      QVERIFY(p.createFile(target));
      for (const char* n : {"ZK1", "ZK2"})
        QVERIFY(p.db().execute("INSERT INTO 桩号孔号表 (孔号, 比例, 终孔深度) VALUES (?, 100, 40)", {n}));
      p.markHoleSetChanged();
      HoleOrder order;
      QVERIFY(order.refresh(p));
      QVERIFY(p.save());
      p.closeProject();
    }
    test::BoxesWithFiles prompt;
    MainWindow w(&prompt);
    prompt.setParent(&w);
    w.show();
    w.startUp({target});
    w.navigator().closeHoleSelection();
    QCoreApplication::processEvents();
    prompt.files = {source};
    bool seen = false;
    onImportDialog(
        [](HoleSelectionDialog* d) {
          d->list()->topLevelItem(0)->setSelected(true);  // ZK1
          d->list()->topLevelItem(1)->setSelected(true);  // ZK2
          d->okButton()->click();
        },
        &seen);
    test::SlowAnswerer answerer;
    w.commands().action(Command::ImportHoles)->trigger();
    QVERIFY(seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QStringList texts;
    for (const auto& a : answerer.answered) texts << a.text;
    QCOMPARE(texts, (QStringList{
                        qs("ZK1已存在。"),
                        qs("已将导入孔“ZK1”孔号改为 “ZK1重复1” 导入数据库，请校对这两个钻孔。"),
                        qs("ZK2已存在。"),
                        qs("已将导入孔“ZK2”孔号改为 “ZK2重复2” 导入数据库，请校对这两个钻孔。"),
                        qs("已导入2个钻孔：ZK1重复1、ZK2重复2。")}));
    // Every message was in front when it was answered, a progress window only ever under it.
    for (const QString& front : answerer.inFront)
      QVERIFY2(front == "QMessageBox" || front == "corvane::JobProgress", qPrintable(front));
    for (const auto& a : answerer.answered)
      if (a.progressShown) QCOMPARE(a.parentName, QStringLiteral("JobProgress"));
    QCOMPARE(w.holeOrder().numbers(),
             (std::vector<std::string>{"ZK1", "ZK1重复1", "ZK2", "ZK2重复2"}));
  }
};

QTEST_MAIN(ImportHolesTest)
#include "import_holes_test.moc"
