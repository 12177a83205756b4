/*
 * Shows the holes of the open project, or of another project for import, in a list where the user
 * picks one hole to go to or several to print or import. The constructor builds the list and the
 * buttons once; each open() call reshapes the window for its mode, rebuilds rows_ from the context
 * and shows the dialog, modal only for import. Items are added in the order of rows_, so an item's
 * top-level index is its index in rows_, which selectedRows, confirm and rowActivated all rely on.
 * The context supplies the project and the callbacks and receives the print selection.
 */
#include "exchange/gui/hole_selection_dialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "common/prompt.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {
constexpr int kWidth = 548;
constexpr int kGoToHeight = 250;
// Room for the list and the two buttons under it.
constexpr int kSelectHeight = 262;
}  // namespace

HoleSelectionDialog::HoleSelectionDialog(HoleSelectionContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("HoleSelectionDialog"));
  setWindowTitle(qs(selection_text::kCaption));
  // Qt deletes the dialog once it is closed.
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
  // Each header title takes its column's rightAligned flag, the same flag open() applies to the
  // cells below it.
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    list_->setColumnWidth(i, columns[i].width);
    list_->headerItem()->setTextAlignment(
        i, (columns[i].rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  // Column 0 is hidden, yet open() still fills it from the first cell of each row.
  list_->setColumnHidden(0, true);

  ok_ = new QPushButton(qs(selection_text::kOk), this);
  ok_->setObjectName(QStringLiteral("OK"));
  ok_->setGeometry(118, 229, 80, 26);
  cancel_ = new QPushButton(qs(selection_text::kCancel), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  cancel_->setGeometry(313, 229, 80, 26);
  // Neither button becomes the default one.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);

  connect(ok_, &QPushButton::clicked, this, &HoleSelectionDialog::confirm);
  connect(cancel_, &QPushButton::clicked, this, &HoleSelectionDialog::reject);
  // Double click, and Enter on a row for the keyboard.
  connect(list_, &QTreeWidget::itemActivated, this, &HoleSelectionDialog::rowActivated);
}

void HoleSelectionDialog::open(SelectionMode mode) {
  openedMode_ = mode;
  list_->clear();
  // With several rows selectable, Ctrl and Shift clicks extend the selection.
  const bool several = isMultipleSelectionMode(openedMode_);
  list_->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
  if (several) {
    setFixedSize(kWidth, kSelectHeight);
    // The list stops above the buttons, which sit at y 229 inside the 262-high window.
    list_->setGeometry(-1, 0, 543, 218);
    ok_->show();
    cancel_->show();
  } else {
    // Single selection ends by double click or by closing the window: the list covers
    // the buttons.
    setFixedSize(kWidth, kGoToHeight);
    list_->setGeometry(0, 0, kWidth, kGoToHeight);
    ok_->hide();
    cancel_->hide();
  }

  // Import lists the other project's holes; without one the list is empty. beforeListing runs only
  // for the open project, before its rows are read.
  if (openedMode_ == SelectionMode::Import) {
    rows_ = context_.otherProject ? holeSelectionRows(*context_.otherProject)
                                  : std::vector<SelectionRow>{};
  } else {
    if (context_.beforeListing) context_.beforeListing();
    rows_ = holeSelectionRows(context_.project, context_.order);
  }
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
  // The first row becomes current without being selected, so the keyboard starts there while
  // nothing is chosen yet.
  if (!items.isEmpty()) list_->setCurrentItem(items.front(), 0, QItemSelectionModel::NoUpdate);
  list_->setFocus();

  if (openedMode_ == SelectionMode::Import) {
    // exec blocks until the dialog closes; the other modes show it modeless, so the main window
    // stays usable.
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
  // Only the print and import modes confirm; in any other mode this does nothing.
  if (openedMode_ == SelectionMode::PrintSelection) {
    std::vector<int> selected;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
      if (list_->topLevelItem(i)->isSelected()) selected.push_back(i);
    if (selected.empty()) {
      // The print selection stays as it was; the user picks again or cancels.
      context_.project.prompt().inform(selection_text::kChooseHole);
      return;
    }
    // printSelection turns the selected item indices, which match positions in rows_, into
    // context_.printHoles.
    context_.printHoles = printSelection(rows_, selected);
    accept();
  } else if (openedMode_ == SelectionMode::Import) {
    const std::vector<SelectionRow> chosen = selectedRows();
    if (chosen.empty()) {
      context_.project.prompt().inform(selection_text::kChooseHole);
      return;
    }
    // The import runs before the dialog is accepted, while the chosen rows are still listed.
    if (context_.import) context_.import(chosen);
    accept();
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
  // Single selection works from the current item, not the selection.
  QTreeWidgetItem* item = list_->currentItem();
  const int index = item ? list_->indexOfTopLevelItem(item) : -1;
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  // The row is copied, so goTo receives a value of its own rather than an entry of rows_.
  const SelectionRow row = rows_[index];
  // Closed first: the go-to may open other windows over the main window.
  accept();
  if (context_.goTo) context_.goTo(row);
}

}  // namespace corvane
