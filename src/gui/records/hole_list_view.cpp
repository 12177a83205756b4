#include "gui/records/hole_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/shared/row_list_view.h"
#include "records/hole_list.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {
std::vector<TableColumn> holeListColumns() {
  std::vector<TableColumn> columns;
  for (const std::string& t : holeListTitles()) columns.push_back({qs(t)});
  return columns;
}
}  // namespace

HoleListView::HoleListView(HoleListContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("钻孔列表"));
  setWindowTitle(QStringLiteral("钻孔列表"));
  setProperty("tag", QString::fromUtf8(kTag));

  rows_ = new RowListView(QStringLiteral("ZKLBK"), holeListColumns(), this);
  rows_->setFilterColumns({kNumberColumn}, QStringLiteral("筛选孔号"));
  QTreeView* list = rows_->view();
  list->header()->setSectionsClickable(true);
  const auto& widths = holeListWidths();
  for (int i = 0; i < static_cast<int>(widths.size()); ++i) list->setColumnWidth(i, widths[i]);
  list->setColumnHidden(0, true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(rows_);
  setFocusProxy(rows_);

  connect(list->header(), &QHeaderView::sectionClicked, this, &HoleListView::sortBy);
  connect(rows_, &RowListView::rowActivated, this, [this] { openSelected(); });
  // Enter and Delete act when the key is released, so that the key press that opened a
  // window elsewhere does not act here too.
  list->installEventFilter(this);
}

QTreeView* HoleListView::list() const { return rows_->view(); }

void HoleListView::fill() {
  auto rows = holeListRows(context_.session);
  if (!rows) context_.session.project().prompt().error(hole_list_text::kReadFailed);
  showRows(rows.value_or(std::vector<HoleListRow>{}));
  // The hole order is the order of "孔号"; an arrow shown before moves back there.
  if (list()->header()->isSortIndicatorShown()) showSortedBy(kNumberColumn);
}

void HoleListView::sortBy(int column) {
  // "序号" numbers whatever order is shown; it does not sort, and the arrow stays.
  if (column == 1) {
    showSortedBy(sortedColumn_);
    return;
  }
  auto rows = holeListRowsSortedBy(context_.session, column);
  if (!rows) context_.session.project().prompt().error(hole_list_text::kReadFailed);
  showRows(rows.value_or(std::vector<HoleListRow>{}));
  showSortedBy(column);
}

void HoleListView::showSortedBy(int column) {
  sortedColumn_ = column;
  QHeaderView* header = list()->header();
  if (column < 0) {
    header->setSortIndicatorShown(false);
    return;
  }
  // Every order is ascending.
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, Qt::AscendingOrder);
}

void HoleListView::showRows(std::vector<HoleListRow> rows) {
  holes_ = std::move(rows);
  std::vector<TableRow> table;
  table.reserve(holes_.size());
  for (const HoleListRow& r : holes_) table.push_back({r.id, r.cells});
  rows_->setRows(std::move(table));
  rows_->fitColumns(holeListWidths());
}

const HoleListRow* HoleListView::selectedRow() const {
  const int index = rows_->selectedIndex();
  if (index < 0 || index >= static_cast<int>(holes_.size())) return nullptr;
  return &holes_[static_cast<std::size_t>(index)];
}

void HoleListView::openSelected() {
  const HoleListRow* row = selectedRow();
  if (!row || row->id <= 0 || !context_.open) return;
  // The place in the order as it is now; a sorted list numbers its rows otherwise.
  if (!context_.session.order().refresh(context_.session.project())) {
    context_.session.prompt().error(hole_list_text::kReadFailed);
    return;
  }
  const HoleListRow chosen = *row;
  context_.open(chosen, context_.session.order().positionOf(chosen.孔号));
}

void HoleListView::deleteSelected() {
  const HoleListRow* row = selectedRow();
  if (!row || !context_.remove) return;
  if (context_.remove(row->孔号)) fill();
}

bool HoleListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list() ||
      (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
    return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int k = key->key();
  if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Delete)
    return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    if (!key->isAutoRepeat()) pressedKey_ = k;
    return true;
  }
  // Only a key pressed here acts, when it is released: the release of an Enter that left
  // the filter box or closed a message must not open a hole.
  if (key->isAutoRepeat() || pressedKey_ != k) return true;
  pressedKey_ = 0;
  if (k == Qt::Key_Delete) deleteSelected();
  else openSelected();
  return true;
}

}  // namespace corvane
