/*
 * Shows a table of rows in a tree view through a filter proxy, with an optional filter box above
 * it. The view only sees the proxy, so callers give and get model rows while the view works in
 * shown rows. modelRow and shownRow convert between the two and return -1 for a row that is out of
 * range or hidden by the filter. setRows keeps the selection by row id. Free-text columns are
 * refitted on every resize and share the width the other columns leave.
 */
#include "gui/shared/row_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {
// A column of free text is never squeezed below this.
constexpr int kLeastFreeText = 120;
}  // namespace

RowListView::RowListView(const QString& listName, std::vector<TableColumn> columns, QWidget* parent)
    : QWidget(parent) {
  setObjectName(listName + QStringLiteral("_panel"));
  model_ = new RowTableModel(std::move(columns), this);
  filter_ = new RowFilter(this);
  // The view is given the proxy, never the model, so every index taken from the view must go
  // through mapToSource.
  filter_->setSourceModel(model_);

  filterBox_ = new QLineEdit(this);
  filterBox_->setObjectName(QStringLiteral("filter"));
  filterBox_->setClearButtonEnabled(true);
  filterBox_->hide();
  // Key presses in the filter box reach this object's eventFilter before the box handles them.
  filterBox_->installEventFilter(this);

  view_ = new QTreeView(this);
  view_->setObjectName(listName);
  view_->setModel(filter_);
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setUniformRowHeights(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setAllColumnsShowFocus(true);
  view_->setSortingEnabled(false);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->header()->setStretchLastSection(false);
  view_->header()->setSectionsMovable(false);
  view_->setColumnHidden(0, true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(filterBox_);
  layout->addWidget(view_, 1);
  // Giving the panel the focus gives it to the list.
  setFocusProxy(view_);

  connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    // The signal carries the model row, so listeners can index the model whatever filter is
    // applied.
    if (index.isValid()) emit rowActivated(modelRow(index.row()));
  });
  connect(filterBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    filter_->setText(text);
    // The row picked before stays picked while the filter shows it.
    const QModelIndex current = view_->currentIndex();
    // When the filter hid the current row, the index is invalid; the first shown row becomes
    // current but is not selected.
    if (!current.isValid()) firstRowCurrent();
    else view_->scrollTo(current);
  });
}

void RowListView::setFilterColumns(std::vector<int> columns, const QString& placeholder) {
  const bool shown = !columns.empty();
  filter_->setFilterColumns(std::move(columns));
  filterBox_->setPlaceholderText(placeholder);
  filterBox_->setToolTip(placeholder + QStringLiteral(" (Ctrl+F)"));
  filterBox_->setVisible(shown);
  // The shortcut is found by its object name, so repeated calls never add a second Ctrl+F.
  if (shown && !findChild<QShortcut*>(QStringLiteral("findShortcut"))) {
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setObjectName(QStringLiteral("findShortcut"));
    // Ctrl+F only fires while the focus is inside this panel, so several lists in one window each
    // keep their own.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &RowListView::focusFilter);
  }
}

void RowListView::focusFilter() {
  // With no filter columns the box is hidden, and focusing it would do nothing useful.
  if (filter_->filterColumns().empty()) return;
  filterBox_->setFocus(Qt::ShortcutFocusReason);
  filterBox_->selectAll();
}

void RowListView::setRows(std::vector<TableRow> rows) {
  const std::int64_t keep = selectedId();
  model_->setRows(std::move(rows));
  // 0 is what selectedId returns when nothing is selected, so no lookup is made then.
  const int kept = keep != 0 ? model_->rowOfId(keep) : -1;
  const int shown = shownRow(kept);
  // The row selected before is still in the rows and shown: it is selected again. Otherwise the
  // first shown row only becomes current.
  if (shown >= 0) {
    const QModelIndex index = rowIndex(shown);
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    return;
  }
  firstRowCurrent();
}

void RowListView::firstRowCurrent() {
  if (filter_->rowCount() == 0) return;
  view_->selectionModel()->setCurrentIndex(rowIndex(0), QItemSelectionModel::NoUpdate);
}

QModelIndex RowListView::rowIndex(int shownRow) const {
  // In a shown column: the arrow keys select the row they move to only from a cell the
  // view draws, and the id column is hidden.
  int column = 0;
  while (column + 1 < filter_->columnCount() && view_->isColumnHidden(column)) ++column;
  return filter_->index(shownRow, column);
}

int RowListView::shownRowCount() const { return filter_->rowCount(); }

int RowListView::modelRow(int shownRow) const {
  if (shownRow < 0 || shownRow >= filter_->rowCount()) return -1;
  // Column 0 is enough for the mapping, since the row number is the same in every column.
  return filter_->mapToSource(filter_->index(shownRow, 0)).row();
}

int RowListView::shownRow(int modelRow) const {
  if (modelRow < 0 || modelRow >= model_->rowCount()) return -1;
  const QModelIndex index = filter_->mapFromSource(model_->index(modelRow, 0));
  // Invalid when the filter hides that model row.
  return index.isValid() ? index.row() : -1;
}

int RowListView::selectedIndex() const {
  QItemSelectionModel* selection = view_->selectionModel();
  const QModelIndex current = view_->currentIndex();
  // The current row wins if it is selected; otherwise the first selected row; -1 when nothing is
  // selected.
  if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
    return modelRow(current.row());
  const QModelIndexList rows = selection->selectedRows();
  return rows.isEmpty() ? -1 : modelRow(rows.front().row());
}

const TableRow* RowListView::selectedRow() const { return model_->rowAt(selectedIndex()); }

std::int64_t RowListView::selectedId() const {
  const TableRow* row = selectedRow();
  return row ? row->id : 0;
}

void RowListView::selectRow(int modelRow) {
  // A row that exists but is filtered out: clearing the box emits textChanged, which empties the
  // filter, so the row is shown again.
  if (shownRow(modelRow) < 0 && modelRow >= 0 && modelRow < model_->rowCount())
    filterBox_->clear();
  const int shown = shownRow(modelRow);
  if (shown < 0) return;
  const QModelIndex index = rowIndex(shown);
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
}

void RowListView::fitColumns(const std::vector<int>& designedWidths, int maxFreeText) {
  designed_ = designedWidths;
  maxFreeText_ = maxFreeText;
  // Only columns that have both a designed width and a model column are fitted; any extra entries
  // are ignored.
  const int n = std::min<int>(model_->columnCount(), static_cast<int>(designedWidths.size()));
  QHeaderView* header = view_->header();
  for (int i = 0; i < n; ++i) {
    const int designed = designedWidths[static_cast<std::size_t>(i)];
    // Columns with a zero or negative designed width and hidden columns keep their current width.
    if (designed <= 0 || view_->isColumnHidden(i)) continue;
    // The rows' texts (the first rows stand for the rest) and the header's own hint
    // (heading, margins, sort arrow).
    const int needed = std::max(header->sectionSizeHint(i),
                                static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(i));
    // Free-text columns only record what they need here; fitFreeText sets their width. Other
    // columns get the larger of designed and needed.
    if (isFreeText(i)) freeTextNeeds_[i] = needed;
    else view_->setColumnWidth(i, std::max(designed, needed));
  }
  fitFreeText();
}

bool RowListView::isFreeText(int column) const {
  // maxFreeText of 0 or less turns free-text fitting off for every column.
  return maxFreeText_ > 0 && column >= 0 && column < model_->columnCount() &&
         model_->columns()[static_cast<std::size_t>(column)].wholeTextTip;
}

void RowListView::fitFreeText() {
  // Free text takes what the other columns leave of the list's width (at least its
  // designed width, at most maxFreeText or what it holds), so the columns after it stay
  // in view; the tooltip shows a cut text whole.
  int others = 0;
  int freeColumns = 0;
  const int n = std::min<int>(model_->columnCount(), static_cast<int>(designed_.size()));
  for (int i = 0; i < n; ++i) {
    if (view_->isColumnHidden(i) || designed_[static_cast<std::size_t>(i)] <= 0) continue;
    if (isFreeText(i)) ++freeColumns;
    else others += view_->columnWidth(i);
  }
  if (freeColumns == 0) return;
  // Example: viewport 900, other columns 360, one free column: room 540. If others exceed the
  // viewport, room goes negative and least below falls back to 120.
  const int room = (view_->viewport()->width() - others) / freeColumns;
  for (const auto& [column, needed] : freeTextNeeds_) {
    if (column >= n || view_->isColumnHidden(column)) continue;
    const int designed = designed_[static_cast<std::size_t>(column)];
    // Narrower than designed only where the list is too narrow for it, never unreadably.
    const int least = std::max(kLeastFreeText, std::min(designed, room));
    view_->setColumnWidth(column, std::max(least, std::min({needed, maxFreeText_, room})));
  }
}

void RowListView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only lists whose fitColumns found free-text columns refit on resize.
  if (!freeTextNeeds_.empty()) fitFreeText();
}

bool RowListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filterBox_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A first Escape empties a filled box and stays in it; a second Escape goes back to the list.
    if (key == Qt::Key_Escape && !filterBox_->text().isEmpty()) {
      filterBox_->clear();
      return true;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Down || key == Qt::Key_Return ||
        key == Qt::Key_Enter) {
      // Back to the rows, with one picked so that Enter there opens it.
      if (selectedIndex() < 0 && shownRowCount() > 0) selectRow(modelRow(0));
      view_->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  // Other keys and events of the box, and events of any other watched object, go on as usual.
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
