#include "gui/shared/hole_selection_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/prompt.h"
#include "exchange/hole_import.h"
#include "records/current_hole.h"
#include "records/hole_list.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "ui/list_columns.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {
constexpr int kWidth = 548;
// Room for the list and the two buttons under it, in every mode.
constexpr int kHeight = 300;
constexpr QSize kButtonSize(80, 26);
}  // namespace

HoleSelectionDialog::HoleSelectionDialog(HoleSelectionContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("HoleSelectionDialog"));
  setWindowTitle(qs(selection_text::kCaption));
  setAttribute(Qt::WA_DeleteOnClose);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("XZZKLBK"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setAllColumnsShowFocus(true);
  const auto& columns = holeSelectionColumns();
  QStringList titles;
  for (const auto& c : columns) titles << qs(c.title);
  list_->setHeaderLabels(titles);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    list_->setColumnWidth(i, columns[i].width);
    list_->headerItem()->setTextAlignment(
        i, (columns[i].rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  list_->setColumnHidden(0, true);

  ok_ = new QPushButton(qs(selection_text::kOk), this);
  ok_->setObjectName(QStringLiteral("OK"));
  cancel_ = new QPushButton(qs(selection_text::kCancel), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  for (QPushButton* b : {ok_, cancel_}) {
    b->setAutoDefault(false);
    b->setMinimumSize(kButtonSize);
  }
  // The list above, the buttons in a row under it: the list never covers them, whatever
  // the font and the window's size.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &HoleSelectionDialog::confirm);
  connect(cancel_, &QPushButton::clicked, this, &HoleSelectionDialog::reject);
  // Double click, and Enter on a row for the keyboard.
  connect(list_, &QTreeWidget::itemActivated, this, &HoleSelectionDialog::rowActivated);
}

void HoleSelectionDialog::open(SelectionMode mode) {
  openedMode_ = mode;
  list_->clear();
  const bool several = isMultipleSelectionMode(openedMode_);
  list_->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);

  std::optional<std::vector<SelectionRow>> listed;
  if (openedMode_ == SelectionMode::Import) {
    listed = context_.otherProject ? holeSelectionRows(*context_.otherProject)
                                   : std::vector<SelectionRow>{};
    if (!listed) context_.session.project().prompt().error(import_text::kSourceFailed);
  } else {
    if (context_.beforeListing) context_.beforeListing();
    listed = holeSelectionRows(context_.session);
    if (!listed) context_.session.project().prompt().error(hole_list_text::kReadFailed);
  }
  // A list that broke off is not offered: no pick from it can be trusted.
  rows_ = listed.value_or(std::vector<SelectionRow>{});
  const auto& columns = holeSelectionColumns();
  QList<QTreeWidgetItem*> items;
  for (const SelectionRow& r : rows_) {
    auto* item = new QTreeWidgetItem;
    for (int i = 0; i < static_cast<int>(r.cells.size()); ++i) {
      item->setText(i, qs(r.cells[i]));
      item->setTextAlignment(
          i, (columns[i].rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    items << item;
  }
  list_->addTopLevelItems(items);
  std::vector<int> widths;
  for (const auto& c : columns) widths.push_back(c.width);
  fitColumns(list_, widths);
  // Wide enough for every column: no date or number is cut off at the opening size.
  int needed = list_->frameWidth() * 2 + list_->verticalScrollBar()->sizeHint().width();
  for (int i = 0; i < list_->columnCount(); ++i)
    if (!list_->isColumnHidden(i)) needed += list_->columnWidth(i);
  resize(std::max(kWidth, needed), kHeight);
  setMinimumSize(kWidth, kHeight / 2);

  // The hole on show is the one picked unless the user picks another.
  QTreeWidgetItem* current = items.isEmpty() ? nullptr : items.front();
  bool onShow = false;
  if (!several && !context_.session.current().孔号.empty()) {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
      if (rows_[i].孔号 == context_.session.current().孔号) {
        current = items[i];
        onShow = true;
        break;
      }
    }
  }
  if (current) {
    // On a shown column: the arrow keys select what they move to only from an index the
    // view can draw, and column 0 is hidden.
    list_->setCurrentItem(current, 1,
                          onShow ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                 : QItemSelectionModel::NoUpdate);
    list_->scrollToItem(current);
  }
  list_->setFocus();

  if (openedMode_ == SelectionMode::Import) {
    exec();
  } else {
    setModal(false);
    show();
    raise();
    activateWindow();
  }
}

std::vector<SelectionRow> HoleSelectionDialog::selectedRows() const {
  std::vector<SelectionRow> rows;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->isSelected() && i < static_cast<int>(rows_.size()))
      rows.push_back(rows_[i]);
  return rows;
}

void HoleSelectionDialog::confirm() {
  if (openedMode_ == SelectionMode::PrintSelection) {
    std::vector<int> selected;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
      if (list_->topLevelItem(i)->isSelected()) selected.push_back(i);
    if (selected.empty()) {
      // The print selection stays as it was; the user picks again or cancels.
      context_.session.project().prompt().inform(selection_text::kChooseHole);
      return;
    }
    context_.printHoles = printSelection(rows_, selected);
    accept();
  } else if (openedMode_ == SelectionMode::Import) {
    const std::vector<SelectionRow> chosen = selectedRows();
    if (chosen.empty()) {
      context_.session.project().prompt().inform(selection_text::kChooseHole);
      return;
    }
    if (context_.import) context_.import(chosen);
    accept();
  } else {
    // Go-to: "确 定" shows the selected hole, as a double click does.
    if (!list_->selectedItems().isEmpty()) rowActivated();
  }
}

void HoleSelectionDialog::rowActivated() {
  if (isMultipleSelectionMode(openedMode_)) {
    // A double click in the import mode closes without importing: importing is only
    // ever started by "确 定".
    if (openedMode_ == SelectionMode::PrintSelection) confirm();
    else reject();
    return;
  }
  QTreeWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) {
    const auto selected = list_->selectedItems();
    if (!selected.isEmpty()) item = selected.front();
  }
  const int index = item ? list_->indexOfTopLevelItem(item) : -1;
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  const SelectionRow row = rows_[index];
  // Closed first: the go-to may open other windows over the main window.
  accept();
  if (context_.goTo) context_.goTo(row);
}

}  // namespace corvane
