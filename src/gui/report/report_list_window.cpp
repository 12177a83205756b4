#include "gui/report/report_list_window.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "store/project_database.h"
#include "ui/qt_text.h"
#include "ui/row_list.h"

namespace corvane {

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

  list_ = new QTreeWidget(this);
  list_->setObjectName(construction ? QStringLiteral("QQYLBK") : QStringLiteral("JLLBK"));
  setUpRowList(list_);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  QStringList headings{construction ? QStringLiteral("id") : QStringLiteral("ID"),
                       QStringLiteral("序号")};
  for (const ReportColumn& c : reportColumns(table)) headings << qs(c.heading);
  list_->setHeaderLabels(headings);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  list_->setColumnHidden(0, true);
  list_->setColumnWidth(1, construction ? 36 : 40);
  const auto& columns = reportColumns(table);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    list_->setColumnWidth(static_cast<int>(i) + 2, columns[i].width);
    // "桩长比较" reads left to right; the other values line up on the right.
    const bool left = std::string(columns[i].heading) == "桩长比较";
    list_->headerItem()->setTextAlignment(static_cast<int>(i) + 2,
                                          left ? Qt::AlignLeft : Qt::AlignRight);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);

  menu_ = new QMenu(QStringLiteral("超级列表框菜单"), this);
  menu_->setObjectName(QStringLiteral("超级列表框菜单"));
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

  connect(list_, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { menu_->popup(list_->viewport()->mapToGlobal(p)); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { editSelected(); });
  list_->installEventFilter(this);
  fill();
}

void ReportListWindow::fill() {
  const int keep = selectedIndex();
  std::vector<ReportRow> rows;
  if (!loadReportRows(project_, table_, rows))
    project_.prompt().error(std::string("无法读取") + reportTableName(table_) + "！");
  rows_ = std::move(rows);
  list_->clear();
  const auto& columns = reportColumns(table_);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, QString::number(rows_[r].id));
    item->setText(1, QString::number(r + 1));
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // One line per row: a line break in a cell shows as a blank.
      QString text = qs(rows_[r].cells[c]);
      text.replace(QLatin1Char('\n'), QLatin1Char(' '));
      item->setText(static_cast<int>(c) + 2, text);
      item->setTextAlignment(static_cast<int>(c) + 2,
                             (std::string(columns[c].heading) == "桩长比较" ? Qt::AlignLeft
                                                                            : Qt::AlignRight) |
                                 Qt::AlignVCenter);
    }
  }
  if (!rows_.empty()) select(std::clamp(keep < 0 ? 0 : keep, 0, static_cast<int>(rows_.size()) - 1));
}

int ReportListWindow::selectedIndex() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item ? list_->indexOfTopLevelItem(item) : -1;
}

void ReportListWindow::select(int index) {
  if (QTreeWidgetItem* item = list_->topLevelItem(index)) {
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
  }
}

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
  if (row) deleteReportRow(project_, table_, *row);
  fill();
}

void ReportListWindow::moveSelected(int delta) {
  if (table_ != ReportTable::Construction) return;
  const int index = selectedIndex();
  if (index < 0) return;
  const int now = moveConstructionRow(project_, rows_, index, delta);
  if (now == index) return;
  fill();
  select(now);
}

void ReportListWindow::sortRows() {
  if (table_ != ReportTable::Construction) return;
  sortConstructionRows(project_);
  fill();
}

bool ReportListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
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
