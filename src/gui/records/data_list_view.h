#pragma once
// The data list view of the main window: the tab control GJXZJ with the trees by hole
// ("钻孔", SXK1) and by layer number ("分层", SXK2) at the left, and the child-window area
// at the right in which the layer, sample and penetration-test lists of the chosen item
// are tiled one above another. The same child-window area holds the hole list window,
// which then takes the whole width. What the lists and trees hold comes from
// records/data_lists.h.
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

#include "records/data_lists.h"
#include "gui/records/record_editor_context.h"

class QMdiArea;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace corvane {

class ProjectSession;
class Prompt;
class RowListView;

// One list window: a child window whose list fills it, with the filter box above the list
// (hole number, and for layers the description too).
class ListWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit ListWindow(ListType type, QWidget* parent = nullptr);

  ListType type() const { return type_; }
  QTreeView* list() const;
  RowListView* rowList() const { return rows_; }
  // Replaces the rows; the row that was selected stays selected when it is still there.
  void fill(const std::vector<ListRow>& rows);
  // The record id of the selected row; 0 when no row is selected.
  std::int64_t selectedId() const;

 signals:
  // A double click (or Enter) on a row.
  void openRequested(corvane::ListType type, std::int64_t id);
  // The Delete key released in the list; id 0 without a selected row.
  void deleteRequested(corvane::ListType type, std::int64_t id);
  void closing(corvane::ListWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ListType type_;
  RowListView* rows_ = nullptr;
  int pressedKey_ = 0;  // Delete or Enter pressed in the list and not yet released
};

struct DataListContext {
  ProjectSession& session;
  Prompt& prompt;
  // What the record editors are opened with; the view sets its own refresh into it.
  std::function<RecordEditorContext()> editorContext;
  // Closes the hole list window, which shares the child-window area.
  std::function<void()> closeHoleList;
};

class DataListView : public QWidget {
  Q_OBJECT
 public:
  explicit DataListView(DataListContext context, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  QTreeWidget* holeTree() const { return holeTree_; }
  QTreeWidget* layerNumberTree() const { return layerNumberTree_; }
  QMdiArea* childArea() const { return area_; }

  // True: the trees at the left and the child-window area from x 220 (the data list
  // view); false: the child-window area over the whole width (the hole list view).
  void setTreesShown(bool shown);
  bool treesShown() const { return treesShown_; }
  // Entering the data list view: fills the tree of the current tab.
  void showView();
  // The project is going away: no windows, empty trees, no key.
  void reset();

  void buildHoleTree();
  void buildLayerNumberTree();
  // The reaction to choosing a tree item.
  void showLists(const ListKey& key);
  // Fills, creates or closes one list window for the current key.
  void refreshList(ListType type);
  // After a change made elsewhere ("数据检索"): the open lists of the key read again.
  void refreshOpenLists();
  // After an undo or redo: the hole tree (when it is the tab shown) and the lists of the
  // chosen item read again, lists that have rows again included. The layer-number tree
  // stays as it is: building it anew may run the data retrieval, an edit of its own.
  void reloadShown();
  // The hole list window and the three list windows.
  void closeAllListWindows();
  // The open list windows one above another, each as wide as the area.
  void tileLists();
  // Ctrl+F in the trees: the filter box of the topmost list.
  void focusListFilter();

  ListWindow* listWindow(ListType type) const;
  const ListKey& key() const { return key_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOut();
  void onTabChanged(int index);
  void onTreeSelection(QTreeWidget* tree, ListKind kind);
  void openRecord(ListType type, std::int64_t id);
  void deleteRecord(ListType type, std::int64_t id);
  void apply(const ListRefresh& refresh);
  void closeListWindow(ListType type);
  static std::size_t slot(ListType type) { return static_cast<std::size_t>(type); }

  DataListContext context_;
  QTabWidget* tabs_ = nullptr;
  QTreeWidget* holeTree_ = nullptr;
  QTreeWidget* layerNumberTree_ = nullptr;
  QMdiArea* area_ = nullptr;
  std::array<QPointer<ListWindow>, 3> windows_;
  ListKey key_;
  bool treesShown_ = false;
};

}  // namespace corvane
