/*
 * Shows one report table's rows in a RowListView and sends every change through the right-click
 * menu, the keyboard filter or a row activation. fill() reads rows_ from the project again and
 * builds each list row as a hidden id, a 1-based 序号 and then the table's own cells. Editing goes
 * out through hooks_.edit with an index into rows_. Delete, move and sort write to the project and
 * then call fill(), so rows_ and the view match the file again. listColumns and listWidths both
 * walk reportColumns(table) in the same order, so they must stay in step.
 */
#include "gui/report/report_list_window.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/shared/row_list_view.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

// A long conclusion grows its column up to this width; its tooltip shows it whole.
constexpr int kMaxTextWidth = 360;

// "桩长比较" reads left to right; the other values line up on the right.
Qt::Alignment alignmentOf(const ReportColumn& c) {
  return (std::string(c.heading) == "桩长比较" ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

// The hidden id column comes first, then 序号, then one column per report column.
std::vector<TableColumn> listColumns(ReportTable table) {
  std::vector<TableColumn> columns{
      {table == ReportTable::Construction ? QStringLiteral("id") : QStringLiteral("ID")},
      {QStringLiteral("序号")}};
  for (const ReportColumn& c : reportColumns(table))
    // Texts as typed may be longer than their column; the tooltip shows them whole.
    columns.push_back({qs(c.heading), alignmentOf(c), true});
  return columns;
}

std::vector<int> listWidths(ReportTable table) {
  // Widths line up with listColumns by index: 0 for the hidden id, 36 or 40 for 序号, then each
  // column's own width. A table with 5 report columns gives 7 widths.
  std::vector<int> widths{0, table == ReportTable::Construction ? 36 : 40};
  for (const ReportColumn& c : reportColumns(table)) widths.push_back(c.width);
  return widths;
}

}  // namespace

ReportListWindow::ReportListWindow(ProjectDatabase& project, ReportTable table,
                                   ReportListHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project), table_(table), hooks_(std::move(hooks)) {
  const bool construction = table == ReportTable::Construction;
  const char* caption =
      construction ? report_text::kConstructionList : report_text::kConclusionsList;
  setObjectName(qs(caption));
  setWindowTitle(qs(caption));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(construction ? QSize(926, 207) : QSize(710, 313));

  list_ = new RowListView(construction ? QStringLiteral("QQYLBK") : QStringLiteral("JLLBK"),
                          listColumns(table), this);
  QTreeView* view = list_->view();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  const std::vector<int> widths = listWidths(table);
  for (std::size_t i = 0; i < widths.size(); ++i) view->setColumnWidth(static_cast<int>(i), widths[i]);
  view->setColumnHidden(0, true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);

  menu_ = new QMenu(QStringLiteral("超级列表框菜单"), this);
  menu_->setObjectName(QStringLiteral("超级列表框菜单"));
  // The lambda is only called inside the constructor. Each action is connected with this as
  // context, so the connection ends when the window is deleted.
  const auto entry = [&](const char* text, std::function<void()> run, bool enabled = true) {
    QAction* a = menu_->addAction(qs(text));
    a->setObjectName(qs(text));
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, std::move(run));
  };
  entry("增加一根桩", [this] { addRow(); });
  entry("编辑当前桩", [this] { editSelected(); });
  entry("删除当前桩", [this] { deleteSelected(); });
  menu_->addSeparator();
  // Conclusions keep the order in which they were entered.
  entry("向上移动", [this] { moveSelected(-1); }, construction);
  entry("向下移动", [this] { moveSelected(+1); }, construction);
  entry("自动排序", [this] { sortRows(); }, construction);

  connect(view, &QTreeView::customContextMenuRequested, this,
          [this, view](const QPoint& p) { menu_->popup(view->viewport()->mapToGlobal(p)); });
  connect(list_, &RowListView::rowActivated, this, [this] { editSelected(); });
  view->installEventFilter(this);
  fill();
}

QTreeView* ReportListWindow::list() const { return list_->view(); }

void ReportListWindow::fill() {
  // The index is taken before rows_ is replaced, while the view still holds the old current row.
  const int keep = selectedIndex();
  std::vector<ReportRow> rows;
  // A failed read is reported, but the window still refills from rows.
  if (!loadReportRows(project_, table_, rows))
    project_.prompt().error(std::string("无法读取") + reportTableName(table_) + "！");
  rows_ = std::move(rows);
  std::vector<TableRow> table;
  table.reserve(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    // For example, the third row with id 57 becomes the cells "57" and "3", followed by its own
    // cells.
    TableRow row{rows_[r].id, {std::to_string(rows_[r].id), std::to_string(r + 1)}};
    row.cells.insert(row.cells.end(), rows_[r].cells.begin(), rows_[r].cells.end());
    table.push_back(std::move(row));
  }
  list_->setRows(std::move(table));
  // Wide enough for what the rows hold: a date such as 2025-11-08 is not cut off.
  list_->fitColumns(listWidths(table_), kMaxTextWidth);
  // With no current row (keep -1) the first row is selected. If keep is 9 and the table shrank to
  // 4 rows, row 3 is selected. With no rows nothing is selected, which keeps clamp from getting an
  // upper bound of -1.
  if (!rows_.empty()) select(std::clamp(keep < 0 ? 0 : keep, 0, static_cast<int>(rows_.size()) - 1));
}

int ReportListWindow::selectedIndex() const {
  // The row the keyboard is on, as the list window has always taken it.
  const QModelIndex current = list_->view()->currentIndex();
  // The view's row goes through modelRow to give the index into rows_; -1 means no row is current.
  return current.isValid() ? list_->modelRow(current.row()) : -1;
}

void ReportListWindow::select(int index) { list_->selectRow(index); }

void ReportListWindow::addRow() {
  if (hooks_.edit) hooks_.edit(std::nullopt);
}

void ReportListWindow::editSelected() {
  const int index = selectedIndex();
  if (index >= 0 && hooks_.edit) hooks_.edit(index);
}

void ReportListWindow::deleteSelected() {
  const int index = selectedIndex();
  if (index < 0) return;
  // The row as it is in the file now, so the question names what is deleted.
  const auto row = loadReportRow(project_, table_, rows_[index].id);
  // If the row is no longer in the file, nothing is deleted, but the list is still refilled.
  if (row) deleteReportRow(project_, table_, *row);
  fill();
}

void ReportListWindow::moveSelected(int delta) {
  if (table_ != ReportTable::Construction) return;
  const int index = selectedIndex();
  if (index < 0) return;
  // The returned index is where the row ended up. An unchanged index means no move (such as the
  // first row moved up), so nothing is refilled.
  const int now = moveConstructionRow(project_, rows_, index, delta);
  if (now == index) return;
  fill();
  // The selection is set after fill(), because fill() puts the selection back on the old index.
  select(now);
}

void ReportListWindow::sortRows() {
  if (table_ != ReportTable::Construction) return;
  sortConstructionRows(project_);
  fill();
}

bool ReportListWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only keys on the tree view are taken. Returning true keeps the view from handling Enter,
  // Delete and Insert itself.
  if (watched == list_->view() && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: editSelected(); return true;
      case Qt::Key_Delete: deleteSelected(); return true;
      case Qt::Key_Insert: addRow(); return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
