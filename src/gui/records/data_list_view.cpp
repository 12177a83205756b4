/*
 * Shows a project's records as a hole tree and a layer-number tree on the left and up to three
 * list windows in a child-window area on the right. Choosing a tree item sets key_, then
 * refreshList reads each list type for that key and creates, refills or closes its ListWindow, and
 * tileLists stacks the open ones. ListWindow turns double clicks and Delete or Enter releases into
 * openRequested and deleteRequested, which DataListView answers by opening an editor or deleting
 * and then applying a ListRefresh. windows_ keeps one guarded pointer per list type, cleared when
 * a window closes.
 */
#include "gui/records/data_list_view.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMdiArea>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

#include "gui/records/record_editors.h"
#include "gui/shared/row_list_view.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

// Places of the view's parts: the tab control is 219 wide and the child-window area
// starts at 220; the tab control stops 2 pixels above the status bar.
constexpr int kTreePaneWidth = 219;
constexpr int kChildAreaLeft = 220;
constexpr int kTreePaneGap = 2;

// Only Centre is centred horizontally; every other alignment becomes left. All cells are centred
// vertically.
Qt::Alignment alignmentOf(ColumnAlign a) {
  return (a == ColumnAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Free text grows its column up to this width, and only as far as the columns after it
// stay in view; its tooltip shows it whole.
constexpr int kMaxFreeTextWidth = 640;

// One table column per definition column, in the same order, so index i here matches
// def.columns[i] and the widths from designedWidths.
std::vector<TableColumn> tableColumns(const ListDefinition& def) {
  std::vector<TableColumn> columns;
  for (const ListColumn& c : def.columns)
    // Left-aligned columns hold free text (descriptions) that a column may cut short.
    columns.push_back({qs(c.heading), alignmentOf(c.align), c.align == ColumnAlign::Left});
  return columns;
}

// These designed widths are the floor that fill passes to fitColumns.
std::vector<int> designedWidths(const ListDefinition& def) {
  std::vector<int> widths;
  for (const ListColumn& c : def.columns) widths.push_back(c.width);
  return widths;
}

// The trees are flat, headerless, single-selection lists whose items carry one text each.
QTreeWidget* makeTree(const char* name, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(QString::fromUtf8(name));
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  return tree;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ListWindow

ListWindow::ListWindow(ListType type, QWidget* parent) : QMdiSubWindow(parent), type_(type) {
  const ListDefinition& def = listDefinition(type);
  // The window is deleted after it closes, and the QPointer held in windows_ then reads null.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("tag", QString::fromUtf8(def.tag));
  setObjectName(QString::fromUtf8(def.tag));
  // No toolkit logo in the title bar.
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  setWindowIcon(QIcon(blank));

  // The row list is created without a parent; setWidget below gives it to this window.
  rows_ = new RowListView(QString::fromUtf8(def.listName), tableColumns(def));
  // With more than one filter column, the hint also names the description; otherwise it names only
  // the hole number.
  rows_->setFilterColumns(def.filterColumns, def.filterColumns.size() > 1
                                             ? QStringLiteral("筛选孔号或岩土描述")
                                             : QStringLiteral("筛选孔号"));
  QTreeView* view = rows_->view();
  // The lists have no context menu.
  view->setContextMenuPolicy(Qt::NoContextMenu);
  const QFontMetrics metrics = view->header()->fontMetrics();
  for (int i = 0; i < static_cast<int>(def.columns.size()); ++i) {
    // The heading must stay readable in the fonts of this desktop.
    const int needed = metrics.horizontalAdvance(qs(def.columns[i].heading)) + 16;
    view->setColumnWidth(i, std::max(def.columns[i].width, needed));
  }
  view->setColumnHidden(0, true);
  setWidget(rows_);

  // selectedId may be 0 here; openRecord ignores that id.
  connect(rows_, &RowListView::rowActivated, this,
          [this] { emit openRequested(type_, selectedId()); });
  // The filter lets eventFilter below take Delete, Return and Enter before the view does.
  view->installEventFilter(this);
}

QTreeView* ListWindow::list() const { return rows_->view(); }

void ListWindow::fill(const std::vector<ListRow>& rows) {
  std::vector<TableRow> table;
  table.reserve(rows.size());
  for (const ListRow& row : rows) table.push_back({row.id, row.cells});
  rows_->setRows(std::move(table));
  // Columns grow to what they hold and never shrink, so a width the user chose stays.
  const QTreeView* view = rows_->view();
  // Column 0 is hidden and keeps its designed width. For the others, a designed 80 beside a
  // current 120 passes 120, and free-text columns are capped at 640.
  std::vector<int> widths = designedWidths(listDefinition(type_));
  for (int i = 1; i < static_cast<int>(widths.size()); ++i)
    widths[static_cast<std::size_t>(i)] = std::max(widths[static_cast<std::size_t>(i)], view->columnWidth(i));
  rows_->fitColumns(widths, kMaxFreeTextWidth);
}

std::int64_t ListWindow::selectedId() const { return rows_->selectedId(); }

void ListWindow::closeEvent(QCloseEvent* event) {
  // closing is sent only when the base class accepted the close. DataListView uses it to empty the
  // window's slot.
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) emit closing(this);
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
    return QMdiSubWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int k = key->key();
  if (k != Qt::Key_Delete && k != Qt::Key_Return && k != Qt::Key_Enter)
    return QMdiSubWindow::eventFilter(watched, event);
  // Presses are swallowed, auto-repeats included, so holding a key does nothing until it is
  // released.
  if (event->type() == QEvent::KeyPress) {
    if (!key->isAutoRepeat()) pressedKey_ = k;
    return true;
  }
  // Only a key pressed here acts, when it is released: the release of a key that
  // confirmed an editor or answered a question over this list must not act again.
  if (key->isAutoRepeat() || pressedKey_ != k) return true;
  // Clearing the key means a second release without a new press is ignored.
  pressedKey_ = 0;
  // Delete is emitted even with no row selected (id 0); Enter acts only on a selected row.
  if (k == Qt::Key_Delete) {
    emit deleteRequested(type_, selectedId());
  } else if (const std::int64_t id = selectedId()) {
    emit openRequested(type_, id);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// DataListView

DataListView::DataListView(DataListContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("DataListView"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("GJXZJ"));
  holeTree_ = makeTree("SXK1", tabs_);
  layerNumberTree_ = makeTree("SXK2", tabs_);
  tabs_->addTab(holeTree_, QStringLiteral("钻孔"));
  tabs_->addTab(layerNumberTree_, QStringLiteral("分层"));
  // The trees stay hidden until setTreesShown(true), since treesShown_ starts false.
  tabs_->hide();

  area_ = new QMdiArea(this);
  area_->setObjectName(QStringLiteral("ChildArea"));
  // Watching the viewport lets eventFilter retile the lists when the area is resized.
  area_->viewport()->installEventFilter(this);

  connect(tabs_, &QTabWidget::currentChanged, this, &DataListView::onTabChanged);
  // Ctrl+F from the trees reaches the lists; inside a list its own box takes it.
  auto* find = new QShortcut(QKeySequence::Find, tabs_);
  // The shortcut fires only while focus is inside the tab control, so a list's own Ctrl+F is not
  // taken over.
  find->setContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, &DataListView::focusListFilter);
  // Keyboard and mouse alike: the lists follow the selected item.
  connect(holeTree_, &QTreeWidget::itemSelectionChanged, this,
          [this] { onTreeSelection(holeTree_, ListKind::Hole); });
  connect(layerNumberTree_, &QTreeWidget::itemSelectionChanged, this,
          [this] { onTreeSelection(layerNumberTree_, ListKind::LayerNumber); });
}

void DataListView::setTreesShown(bool shown) {
  treesShown_ = shown;
  tabs_->setVisible(shown);
  layOut();
}

void DataListView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

void DataListView::layOut() {
  if (treesShown_) {
    // In an 800 by 600 view the tabs are 219 by 598 at 0,0 and the area is 580 by 600 at x 220.
    // The max calls stop negative sizes when the view is tiny.
    tabs_->setGeometry(0, 0, kTreePaneWidth, std::max(0, height() - kTreePaneGap));
    area_->setGeometry(kChildAreaLeft, 0, std::max(0, width() - kChildAreaLeft), height());
  } else {
    area_->setGeometry(0, 0, width(), height());
  }
}

bool DataListView::eventFilter(QObject* watched, QEvent* event) {
  // The lists stay one above another, as wide as the area, when the area changes size.
  if (watched == area_->viewport() && event->type() == QEvent::Resize && treesShown_)
    tileLists();
  return QWidget::eventFilter(watched, event);
}

void DataListView::showView() {
  // Tab 1 is the layer-number tree; any other index builds the hole tree.
  if (tabs_->currentIndex() == 1) buildLayerNumberTree();
  else buildHoleTree();
}

void DataListView::reset() {
  closeAllListWindows();
  {
    // Blocking signals keeps the clears from firing itemSelectionChanged and so showLists with a
    // stale key.
    const QSignalBlocker a(holeTree_);
    const QSignalBlocker b(layerNumberTree_);
    holeTree_->clear();
    layerNumberTree_->clear();
  }
  key_ = ListKey{};
}

void DataListView::onTabChanged(int index) {
  // key_ keeps its value until an item of the new tree is chosen.
  closeAllListWindows();
  if (index == 1) buildLayerNumberTree();
  else buildHoleTree();
}

namespace {
void fillTree(QTreeWidget* tree, const std::vector<std::string>& texts) {
  // Signals are blocked so clearing and filling do not count as a selection and reload the lists.
  const QSignalBlocker block(tree);
  tree->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& t : texts) items << new QTreeWidgetItem(QStringList{qs(t)});
  tree->addTopLevelItems(items);
}
}  // namespace

void DataListView::buildHoleTree() {
  // With no open project, the tree keeps what it held.
  if (!context_.session.project().isOpen()) return;
  fillTree(holeTree_, holeTreeItems(context_.session));
}

void DataListView::buildLayerNumberTree() {
  if (!context_.session.project().isOpen()) return;
  const LayerNumberTree tree =
      layerNumberTreeItems(context_.session, context_.prompt);
  fillTree(layerNumberTree_, tree.items);
}

void DataListView::onTreeSelection(QTreeWidget* tree, ListKind kind) {
  const auto selected = tree->selectedItems();
  // Only the first selected item counts; an empty selection, as after a clear, changes nothing.
  if (selected.isEmpty()) return;
  showLists(ListKey{kind, ss(selected.front()->text(0))});
}

void DataListView::showLists(const ListKey& key) {
  key_ = key;
  // All three list types are read again, even those whose windows were not open.
  for (const ListType type : kTiledLists) refreshList(type);
  tileLists();
}

ListWindow* DataListView::listWindow(ListType type) const { return windows_[slot(type)].data(); }

void DataListView::refreshList(ListType type) {
  ListRows rows = listRows(context_.session.project(), type, key_);
  // A failed read reports an error and ends with no rows, which closes the window below.
  if (rows.failed) {
    // What a broken read gives is not shown as if it were the whole list.
    context_.prompt.error(kListReadFailed);
    rows.rows.clear();
  }
  ListWindow* window = listWindow(type);
  if (rows.rows.empty()) {
    closeListWindow(type);
    return;
  }
  const QString title = qs(listTitle(type, key_.key));
  if (!window) {
    window = new ListWindow(type);
    windows_[slot(type)] = window;
    // The slot is emptied at close time, before the deferred deletion would null the QPointer.
    connect(window, &ListWindow::closing, this, [this](ListWindow* w) {
      for (auto& slotWindow : windows_)
        if (slotWindow == w) slotWindow = nullptr;
    });
    connect(window, &ListWindow::openRequested, this, &DataListView::openRecord);
    connect(window, &ListWindow::deleteRequested, this, &DataListView::deleteRecord);
    area_->addSubWindow(window);
    window->setWindowTitle(title);
    window->fill(rows.rows);
    window->show();
    return;
  }
  window->setWindowTitle(title);
  window->fill(rows.rows);
}

void DataListView::refreshOpenLists() {
  bool open = false;
  for (const ListType type : kTiledLists) open = open || listWindow(type);
  // Nothing happens when no list is open. Otherwise all three lists are re-read without rebuilding
  // the layer-number tree.
  if (open) apply(ListRefresh{false, {kTiledLists.begin(), kTiledLists.end()}});
}

void DataListView::reloadShown() {
  if (!context_.session.project().isOpen()) return;
  if (tabs_->currentIndex() == 0) {
    buildHoleTree();
    if (key_.kind == ListKind::Hole) {
      // Reselecting under a blocker keeps setCurrentItem from calling showLists; the single call
      // comes below.
      const QSignalBlocker block(holeTree_);
      const auto found = holeTree_->findItems(qs(key_.key), Qt::MatchExactly);
      if (!found.isEmpty()) holeTree_->setCurrentItem(found.front());
    }
  }
  // Lists are re-read if an item was chosen or any list is still open.
  bool open = !key_.key.empty();
  for (const ListType type : kTiledLists) open = open || listWindow(type);
  if (open) showLists(key_);
}

void DataListView::closeListWindow(ListType type) {
  ListWindow* window = listWindow(type);
  if (!window) return;
  // The slot is emptied first, so the closing handler finds nothing left to clear.
  windows_[slot(type)] = nullptr;
  // The window may be closing because of a key or a double click on itself: it is
  // deleted once that event is over, never inside it.
  window->close();
}

void DataListView::closeAllListWindows() {
  // closeHoleList is optional and skipped when unset.
  if (context_.closeHoleList) context_.closeHoleList();
  for (const ListType type : kTiledLists) closeListWindow(type);
}

void DataListView::tileLists() {
  std::vector<ListWindow*> shown;
  for (const ListType type : kTiledLists)
    if (ListWindow* w = listWindow(type)) shown.push_back(w);
  if (shown.empty()) return;
  const QSize size = area_->viewport()->size();
  const int n = static_cast<int>(shown.size());
  // A 500-pixel viewport holding three windows gives heights of 166, 166 and 500 - 332 = 168.
  const int each = size.height() / n;
  int top = 0;
  for (int i = 0; i < n; ++i) {
    ListWindow* w = shown[static_cast<std::size_t>(i)];
    // A minimized or maximized window is restored first, so the geometry set next applies to a
    // normal window.
    if (w->isMinimized() || w->isMaximized()) w->showNormal();
    // The last window takes what the division leaves.
    const int height = i + 1 == n ? size.height() - top : each;
    w->setGeometry(0, top, size.width(), height);
    top += height;
  }
}

void DataListView::focusListFilter() {
  // The first open window in kTiledLists order is activated and its filter focused; with none
  // open, nothing happens.
  for (const ListType type : kTiledLists) {
    if (ListWindow* w = listWindow(type)) {
      area_->setActiveSubWindow(w);
      w->rowList()->focusFilter();
      return;
    }
  }
}

void DataListView::openRecord(ListType type, std::int64_t id) {
  if (id == 0) return;
  // Without an editorContext provider the editor gets a default context.
  RecordEditorContext context = context_.editorContext ? context_.editorContext()
                                                       : RecordEditorContext{};
  bool changed = false;
  context.redrawChart = nullptr;
  // The editor's own refresh only marks a change; the lists are refreshed once after the open call
  // returns.
  context.refreshList = [&changed] { changed = true; };
  switch (type) {
    case ListType::Layers:
      openLayerEditor(window(), EditorMode::EditFromList, context, id);
      break;
    case ListType::Samples:
      openSampleEditor(window(), EditorMode::EditFromList, context, id);
      break;
    case ListType::Tests:
      openPenetrationTestEditor(window(), EditorMode::EditFromList, context, id);
      break;
  }
  if (changed) apply(refreshAfterChange(type, key_.kind));
}

void DataListView::deleteRecord(ListType type, std::int64_t id) {
  // The lists are refreshed only when deleteFromList reports success.
  if (deleteFromList(context_.session.project(), context_.prompt, type, id))
    apply(refreshAfterChange(type, key_.kind));
}

void DataListView::apply(const ListRefresh& refresh) {
  if (refresh.rebuildLayerNumberTree) buildLayerNumberTree();
  // A snapshot of which windows are open, so the retiling below happens only when one appears or
  // disappears.
  std::array<bool, 3> before{};
  for (const ListType type : kTiledLists) before[slot(type)] = listWindow(type) != nullptr;
  for (const ListType type : refresh.lists) refreshList(type);
  // A list that came or went changes the tiling; otherwise the user's arrangement stays.
  for (const ListType type : kTiledLists) {
    if (before[slot(type)] != (listWindow(type) != nullptr)) {
      tileLists();
      break;
    }
  }
}

}  // namespace corvane
