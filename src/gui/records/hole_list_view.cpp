#include "gui/records/hole_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "records/hole_list.h"
#include "records/hole_order.h"
#include "store/project_database.h"
#include "ui/list_columns.h"
#include "ui/qt_text.h"
#include "ui/row_list.h"

namespace corvane {

HoleListView::HoleListView(HoleListContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("钻孔列表"));
  setWindowTitle(QStringLiteral("钻孔列表"));
  setProperty("tag", QString::fromUtf8(kTag));

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ZKLBK"));
  setUpRowList(list_);
  QStringList titles;
  for (const std::string& t : holeListTitles()) titles << qs(t);
  list_->setHeaderLabels(titles);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsClickable(true);
  list_->header()->setSectionsMovable(false);
  const auto& widths = holeListWidths();
  for (int i = 0; i < static_cast<int>(widths.size()); ++i) list_->setColumnWidth(i, widths[i]);
  list_->setColumnHidden(0, true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);

  connect(list_->header(), &QHeaderView::sectionClicked, this, &HoleListView::sortBy);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { openSelected(); });
  // Enter and Delete act when the key is released, so that the key press that opened a
  // window elsewhere does not act here too.
  list_->installEventFilter(this);
}

void HoleListView::fill() {
  auto rows = holeListRows(context_.project, context_.order);
  if (!rows) context_.project.prompt().error(hole_list_text::kReadFailed);
  showRows(rows.value_or(std::vector<HoleListRow>{}));
  // The hole order is the order of "孔号"; an arrow shown before moves back there.
  if (list_->header()->isSortIndicatorShown()) showSortedBy(kNumberColumn);
}

void HoleListView::sortBy(int column) {
  // "序号" numbers whatever order is shown; it does not sort, and the arrow stays.
  if (column == 1) {
    showSortedBy(sortedColumn_);
    return;
  }
  auto rows = holeListRowsSortedBy(context_.project, context_.order, column);
  if (!rows) context_.project.prompt().error(hole_list_text::kReadFailed);
  showRows(rows.value_or(std::vector<HoleListRow>{}));
  showSortedBy(column);
}

void HoleListView::showSortedBy(int column) {
  sortedColumn_ = column;
  QHeaderView* header = list_->header();
  if (column < 0) {
    header->setSortIndicatorShown(false);
    return;
  }
  // Every order is ascending.
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, Qt::AscendingOrder);
}

void HoleListView::showRows(std::vector<HoleListRow> rows) {
  rows_ = std::move(rows);
  list_->clear();
  QList<QTreeWidgetItem*> items;
  for (const HoleListRow& r : rows_) {
    auto* item = new QTreeWidgetItem;
    for (int i = 0; i < static_cast<int>(r.cells.size()); ++i) item->setText(i, qs(r.cells[i]));
    items << item;
  }
  list_->addTopLevelItems(items);
  if (!items.isEmpty()) list_->setCurrentItem(items.front(), 0, QItemSelectionModel::NoUpdate);
  fitColumns(list_, holeListWidths());
}

const HoleListRow* HoleListView::selectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) {
    const auto selected = list_->selectedItems();
    item = selected.isEmpty() ? nullptr : selected.front();
  }
  const int index = item ? list_->indexOfTopLevelItem(item) : -1;
  if (index < 0 || index >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[index];
}

void HoleListView::openSelected() {
  const HoleListRow* row = selectedRow();
  if (!row || row->id <= 0 || !context_.open) return;
  // The place in the order as it is now; a sorted list numbers its rows otherwise.
  context_.order.refresh(context_.project);
  const HoleListRow chosen = *row;
  context_.open(chosen, context_.order.positionOf(chosen.孔号));
}

void HoleListView::deleteSelected() {
  const HoleListRow* row = selectedRow();
  if (!row || !context_.remove) return;
  if (context_.remove(row->孔号)) fill();
}

bool HoleListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          openSelected();
          return true;
        case Qt::Key_Delete:
          deleteSelected();
          return true;
        default:
          break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
