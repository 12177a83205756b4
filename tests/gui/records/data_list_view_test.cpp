// The data list view: trees, tiled list windows, editing and deleting from the lists.
#include <QApplication>
#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include "editor_test_support.h"
#include "records/data_lists.h"
#include "gui/records/data_list_view.h"
#include "gui/records/layer_editor.h"
#include "gui/shared/row_list_view.h"
#include "records/hole_order.h"
#include "records/record_edits.h"

using namespace corvane;
using namespace corvane::test;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

QStringList itemsOf(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
  return out;
}

// A view over the editors' project (hole ZK1), with a second hole, laid out as the main
// window lays it out.
struct ViewFixture {
  EditorFixture f;
  HoleOrder& order = f.session.order();
  int holeListCloses = 0;
  DataListView view{DataListContext{f.session, f.prompt, [this] { return f.context(); },
                                    [this] { ++holeListCloses; }}};

  ViewFixture() {
    f.project.write("INSERT INTO 桩号孔号表 (孔号, 比例, YS, ti) VALUES ('ZK2', 100, '1', '2020-01-01 00:00:00')");
    f.project.markHoleSetChanged();
    f.project.writeSetting("校对", "已校对");
    view.resize(1000, 600);
    view.setTreesShown(true);
  }
  void layer(const char* hole, const char* number, float bottom) {
    QVERIFY(saveLayer(f.project, f.prompt, hole, 0, {number, std::to_string(bottom), "砂岩", "90", "砂岩", "中风化"}));
  }
  void test(const char* hole, const char* top) {
    QVERIFY(saveTest(f.project, f.prompt, hole, 0, {top, std::to_string(std::stod(top) + 0.3), "12", ""}));
  }
  void sample(const char* hole, const char* top) {
    QVERIFY(saveSample(f.project, f.prompt, hole, 0, {"1-1", top, std::to_string(std::stod(top) + 0.3), "30", "砼样"}));
  }
  // The open list windows from the top of the area down.
  QList<ListWindow*> shownTopDown() {
    QList<ListWindow*> out;
    for (ListType t : {ListType::Layers, ListType::Samples, ListType::Tests})
      if (ListWindow* w = view.listWindow(t)) out << w;
    std::sort(out.begin(), out.end(), [](ListWindow* a, ListWindow* b) { return a->y() < b->y(); });
    return out;
  }
  QStringList titlesTopDown() {
    QStringList out;
    for (ListWindow* w : shownTopDown()) out << w->windowTitle();
    return out;
  }
};

}  // namespace

class DataListViewTest : public QObject {
  Q_OBJECT
 private slots:
  void holesTileTestsAboveSamplesAboveLayers() {
    ViewFixture v;
    v.layer("ZK1", "1", 3);
    v.layer("ZK1", "2", 8);
    v.test("ZK1", "2.0");
    v.layer("ZK2", "1", 5);
    v.sample("ZK2", "1.0");
    v.test("ZK2", "4.0");
    v.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    v.view.showView();
    QTreeWidget* tree = v.view.holeTree();
    QCOMPARE(itemsOf(tree), (QStringList{"ZK1", "ZK2"}));
    QCOMPARE(v.view.tabs()->geometry(), QRect(0, 0, 219, 598));
    QCOMPARE(v.view.childArea()->geometry(), QRect(220, 0, 780, 600));

    // Keyboard: the first Down makes ZK1 current, as a click would.
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    QCOMPARE(v.view.key(), (ListKey{ListKind::Hole, "ZK1"}));
    QCOMPARE(v.titlesTopDown(), (QStringList{u("ZK1 标贯列表"), u("ZK1 分层列表")}));
    const QSize area = v.view.childArea()->viewport()->size();
    for (ListWindow* w : v.shownTopDown()) {
      QCOMPARE(w->x(), 0);
      QCOMPARE(w->width(), area.width());
    }
    QCOMPARE(v.shownTopDown().back()->geometry().bottom(), area.height() - 1);
    QCOMPARE(rowCount(v.view.listWindow(ListType::Layers)->list()), 2);

    // A hole with samples as well: test, sample and layer lists, top down.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(v.view.key().key, std::string("ZK2"));
    QCOMPARE(v.titlesTopDown(),
             (QStringList{u("ZK2 标贯列表"), u("ZK2 取样列表"), u("ZK2 分层列表")}));
    const auto shown = v.shownTopDown();
    QCOMPARE(shown[0]->geometry().bottom() + 1, shown[1]->y());
    QCOMPARE(shown[1]->geometry().bottom() + 1, shown[2]->y());
    // Every heading fits its column.
    for (ListWindow* w : shown) {
      QHeaderView* header = w->list()->header();
      const ListDefinition& def = listDefinition(w->type());
      for (int i = 1; i < int(def.columns.size()); ++i) {
        QVERIFY(header->sectionSize(i) >= def.columns[i].width);
        QVERIFY(header->sectionSize(i) > header->fontMetrics().horizontalAdvance(u(def.columns[i].heading)));
      }
      QVERIFY(w->list()->isColumnHidden(0));
    }
    // A right click opens no menu; the lists have none.
    QCOMPARE(shown[0]->list()->contextMenuPolicy(), Qt::NoContextMenu);

    // Another tab closes every list window (the hole list with them) and fills its tree.
    const int before = v.holeListCloses;
    v.view.tabs()->setCurrentIndex(1);
    QCOMPARE(v.holeListCloses, before + 1);
    QVERIFY(v.shownTopDown().isEmpty());
    QCOMPARE(itemsOf(v.view.layerNumberTree()), (QStringList{"1", "2"}));
  }

  void layerNumbersAreOrderedAndTheEmptyOneIsReachable() {
    ViewFixture v;
    for (const auto& [no, depth] : std::vector<std::pair<const char*, float>>{
             {"10", 1}, {"2", 2}, {"1", 3}, {"3-1", 4}, {"", 5}})
      v.layer("ZK1", no, depth);
    v.view.tabs()->setCurrentIndex(1);
    QTreeWidget* tree = v.view.layerNumberTree();
    QCOMPARE(itemsOf(tree), (QStringList{"1", "2", "10", "", "3-1"}));
    QCOMPARE(v.f.prompt.last(), std::string("还有分层未输入层号！"));
    tree->setCurrentItem(tree->topLevelItem(3));
    QCOMPARE(v.titlesTopDown(), (QStringList{u(" 分层列表")}));
    QCOMPARE(cellText(v.view.listWindow(ListType::Layers)->list(), 0, 3), u("5.00"));
  }

  void deletingTheLastLayerClosesItsListAfterTheKey() {
    ViewFixture v;
    v.layer("ZK1", "1", 3);
    v.test("ZK1", "1.0");
    v.view.show();
    v.view.showView();
    v.view.holeTree()->setCurrentItem(v.view.holeTree()->topLevelItem(0));
    QPointer<ListWindow> layers = v.view.listWindow(ListType::Layers);
    QVERIFY(layers);
    QTreeView* list = layers->list();
    list->setFocus();
    pickRow(list, 0);

    // A release whose press went elsewhere (to a question or an editor) does nothing.
    QTest::keyRelease(list, Qt::Key_Delete);
    QTest::keyRelease(list, Qt::Key_Return);
    QVERIFY(v.f.prompt.asked.empty());

    // No: nothing happens.
    v.f.prompt.answers = {Answer::No};
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(v.f.prompt.last(), std::string("确实要删除本层？(3.00m)"));
    QCOMPARE(v.f.count("select count(*) from 分层表"), 1);
    QVERIFY(v.view.listWindow(ListType::Layers));

    v.f.prompt.answers = {Answer::Yes};
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(v.f.count("select count(*) from 分层表"), 0);
    QCOMPARE(v.f.hole("终孔深度"), std::string("0.0"));
    QVERIFY(!v.view.listWindow(ListType::Layers));
    // Still there until the key event is over; then gone, and the test list stays.
    QVERIFY(layers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!layers);
    QCOMPARE(v.titlesTopDown(), (QStringList{u("ZK1 标贯列表")}));

    // Delete in the test list asks the test's own question; no row selected asks nothing.
    QTreeView* tests = v.view.listWindow(ListType::Tests)->list();
    tests->clearSelection();
    const std::size_t asked = v.f.prompt.asked.size();
    QTest::keyClick(tests, Qt::Key_Delete);
    QCOMPARE(v.f.prompt.asked.size(), asked);
  }

  void aLayerNumberEditRebuildsTheTreeAndKeepsTheOldNumber() {
    ViewFixture v;
    v.layer("ZK1", "1", 3);
    v.layer("ZK2", "1", 4);
    v.view.show();
    v.view.tabs()->setCurrentIndex(1);
    QTreeWidget* tree = v.view.layerNumberTree();
    QCOMPARE(itemsOf(tree), (QStringList{"1"}));
    tree->setCurrentItem(tree->topLevelItem(0));
    QTreeView* list = v.view.listWindow(ListType::Layers)->list();
    QCOMPARE(rowCount(list), 2);

    // The editor opens on the row's layer in its edit-from-list mode; 层号 becomes 5.
    bool edited = false;
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<LayerEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      edited = editor->mode() == EditorMode::EditFromList;
      child<QLineEdit>(editor, "层号B")->setText("5");
      editor->confirm();
      if (editor->isVisible()) editor->reject();
    });
    doubleClickRow(list, 1);
    QVERIFY(edited);
    QCOMPARE(v.f.text("select 层号 from 分层表 where 孔号='ZK2'"), std::string("5"));
    QCOMPARE(itemsOf(tree), (QStringList{"1", "5"}));
    QCOMPARE(v.view.key(), (ListKey{ListKind::LayerNumber, "1"}));
    QCOMPARE(v.view.listWindow(ListType::Layers)->windowTitle(), u("1 分层列表"));
    QCOMPARE(rowCount(v.view.listWindow(ListType::Layers)->list()), 1);

    // Editing the last layer of the number away closes the list once the editor is done.
    QPointer<ListWindow> window = v.view.listWindow(ListType::Layers);
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<LayerEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      child<QLineEdit>(editor, "层号B")->setText("6");
      editor->confirm();
      if (editor->isVisible()) editor->reject();
    });
    // Enter opens the row as a double click does.
    pickRow(window->list(), 0);
    QTest::keyClick(window->list(), Qt::Key_Return);
    QVERIFY(!v.view.listWindow(ListType::Layers));
    QCOMPARE(itemsOf(tree), (QStringList{"5", "6"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
  }

  void listsFollowTheirContentsAndTheUser() {
    ViewFixture v;
    const std::string longNumber = "ZK-2024-0001-补充孔（东侧）";
    v.f.project.write("INSERT INTO 桩号孔号表 (孔号, 比例, YS) VALUES (?, 100, '1')", {longNumber});
    v.f.project.markHoleSetChanged();
    const std::string description(400, 'x');
    QVERIFY(saveLayer(v.f.project, v.f.prompt, longNumber, 0, {"1", "3", description, "", "", ""}));
    v.view.show();
    v.view.showView();
    QTreeWidget* tree = v.view.holeTree();
    QTreeWidgetItem* longItem = tree->findItems(QString::fromStdString(longNumber), Qt::MatchExactly).front();
    tree->setCurrentItem(longItem);
    QTreeView* list = v.view.listWindow(ListType::Layers)->list();
    // The hole number shows whole; the description is cut at a width that keeps the
    // columns after it in view and shown whole in its tooltip; an empty recovery shows
    // nothing.
    QVERIFY(list->columnWidth(1) > list->fontMetrics().horizontalAdvance(cellText(list, 0, 1)));
    int total = 0;
    for (int c = 1; c < list->model()->columnCount(); ++c) total += list->columnWidth(c);
    QVERIFY2(total <= list->viewport()->width(), qPrintable(QString::number(total)));
    QVERIFY(list->columnWidth(4) >= 120);
    QCOMPARE(list->model()->index(0, 4).data(Qt::ToolTipRole).toString(),
             QString::fromStdString(description));
    QCOMPARE(cellText(list, 0, 5), QString());

    // A window the user closed comes back with the next choice, tiled again.
    v.view.listWindow(ListType::Layers)->close();
    QVERIFY(!v.view.listWindow(ListType::Layers));
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->setCurrentItem(longItem);
    QVERIFY(v.view.listWindow(ListType::Layers));
    QCOMPARE(v.view.listWindow(ListType::Layers)->height(), v.view.childArea()->viewport()->height());
  }

  // The filter box of a list narrows its rows to the holes, and for layers also the
  // descriptions, that hold the typed text; Ctrl+F reaches it from the list and the trees.
  void filterBoxesNarrowTheLists() {
    ViewFixture v;
    QVERIFY(saveLayer(v.f.project, v.f.prompt, "ZK1", 0, {"1", "3", "粉质粘土", "", "", ""}));
    QVERIFY(saveLayer(v.f.project, v.f.prompt, "ZK2", 0, {"1", "4", "中风化砂岩", "", "", ""}));
    v.test("ZK2", "1.0");
    v.view.show();
    QVERIFY(QTest::qWaitForWindowActive(&v.view));
    v.view.tabs()->setCurrentIndex(1);
    QTreeWidget* tree = v.view.layerNumberTree();
    tree->setCurrentItem(tree->topLevelItem(0));
    ListWindow* layers = v.view.listWindow(ListType::Layers);
    QTreeView* list = layers->list();
    QLineEdit* box = layers->rowList()->filterBox();
    QCOMPARE(rowCount(list), 2);
    QVERIFY(box->isVisible());
    tree->setFocus();
    QTest::keySequence(tree, QKeySequence::Find);
    QVERIFY(layers->rowList()->filterBox()->hasFocus() ||
            v.view.listWindow(ListType::Tests)->rowList()->filterBox()->hasFocus());
    box->insert(u("砂岩"));  // typed through an input method
    QCOMPARE(columnTexts(list, 1), QStringList{"ZK2"});
    box->clear();
    QTest::keyClicks(box, "zk1");
    QCOMPARE(columnTexts(list, 1), QStringList{"ZK1"});
    // Tests are found by hole only.
    QLineEdit* testBox = v.view.listWindow(ListType::Tests)->rowList()->filterBox();
    testBox->insert(u("砂岩"));
    QCOMPARE(rowCount(v.view.listWindow(ListType::Tests)->list()), 0);
    // A refill (after an edit) keeps the filter.
    v.view.refreshOpenLists();
    QCOMPARE(columnTexts(list, 1), QStringList{"ZK1"});
    list->setFocus();
    QTest::keySequence(list, QKeySequence::Find);
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(rowCount(list), 2);
  }
};

QTEST_MAIN(DataListViewTest)
#include "data_list_view_test.moc"
