/*
 * Provides two windows: a frameless prompt that asks for a pile number, and the pile grouping
 * window. The grouping window shows the rows of PileGrouping in a tree list, turns button clicks
 * and keys into PileGrouping calls, and refills the list after each. grouping_ holds all the
 * state; the list is rebuilt from it by fill and never edited directly, so the row indices from
 * selectedRows map straight onto grouping_.rows(). The enabled state of the save button also
 * records whether the data was read well enough to be written, and save and closeEvent both check
 * it. The hole lists for adding and restoring are read fresh from session_.order() each time.
 */
#include "gui/report/pile_grouping_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/prompt.h"
#include "records/hole_order.h"
#include "records/project_session.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

// ---------------------------------------------------------------------------------------
// PileNumberPrompt

PileNumberPrompt::PileNumberPrompt(const std::string& proposal, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setModal(true);
  setObjectName(QStringLiteral("PileNumberPrompt"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(0);
  layout->addWidget(new QLabel(qs(pile_text::kEnterPile), this));
  box_ = new QLineEdit(qs(proposal), this);
  box_->setObjectName(QStringLiteral("PJK31"));
  layout->addWidget(box_, 1);
  setFixedSize(173, 25);
  // The box gets the focus with the proposal unselected and the cursor at its end, so typing adds
  // to the proposed number rather than replacing it.
  box_->setFocus();
  box_->deselect();
  box_->setCursorPosition(static_cast<int>(box_->text().size()));
}

std::string PileNumberPrompt::pileNumber() const { return ss(box_->text()); }

void PileNumberPrompt::keyPressEvent(QKeyEvent* e) {
  // Enter is handled here before QDialog's own key handling; every other key, Escape included,
  // goes on to QDialog, which rejects on Escape.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // An empty number is no answer; the prompt waits for one.
    if (!box_->text().isEmpty()) accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

std::optional<std::string> PileNumberPrompt::ask(const std::string& proposal, QWidget* parent) {
  PileNumberPrompt prompt(proposal, parent);
  if (parent) {
    // The prompt is centred over the parent; without a parent it stays where Qt places it.
    const QPoint centre = parent->mapToGlobal(parent->rect().center());
    prompt.move(centre - QPoint(prompt.width() / 2, prompt.height() / 2));
  }
  // exec blocks until the prompt ends; any result other than Accepted, such as Escape or a close,
  // gives nullopt.
  if (prompt.exec() != QDialog::Accepted) return std::nullopt;
  return prompt.pileNumber();
}

// ---------------------------------------------------------------------------------------
// PileGroupingWindow

namespace {

QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                           const char* tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(QString::fromUtf8(tip));
  b->setAutoRaise(true);
  return b;
}

QPushButton* textButton(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

PileGroupingWindow::PileGroupingWindow(ProjectSession& session, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      prompt_(prompt) {
  setObjectName(QString::fromUtf8(pile_text::kCaption));
  setWindowTitle(QString::fromUtf8(pile_text::kCaption));
  setAttribute(Qt::WA_DeleteOnClose);
  // By default the prompt is shown over this window; setPileNumberSource can replace this
  // function.
  askPileNumber_ = [this](const std::string& proposal) { return PileNumberPrompt::ask(proposal, this); };

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ZKLBK2"));
  list_->setRootIsDecorated(false);
  // Extended selection lets several rows be picked for a merge, a split or a delete.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setAllColumnsShowFocus(true);
  list_->setUniformRowHeights(true);
  QStringList titles{QString::fromUtf8("桩号")};
  // Column 0 holds the pile number, followed by one column for each hole slot, titled 孔号1 onward
  // up to kPileHoles.
  for (int i = 1; i <= kPileHoles; ++i) titles << QString::fromUtf8("孔号") + QString::number(i);
  list_->setHeaderLabels(titles);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  list_->setColumnWidth(0, 60);
  for (int i = 1; i <= kPileHoles; ++i) list_->setColumnWidth(i, 70);
  // The filter turns Enter and Delete in the list into a merge and a delete.
  list_->installEventFilter(this);

  add_ = textButton(this, "按钮5", "增加新孔");
  merge_ = textButton(this, "按钮2", "合并为一根桩");
  split_ = textButton(this, "按钮3", "拆  分");
  restore_ = textButton(this, "CSC", "重新复原");
  save_ = textButton(this, "按钮4", "确  定");
  up_ = pictureButton(this, "TX1", QStyle::SP_ArrowUp, "上移");
  down_ = pictureButton(this, "TX2", QStyle::SP_ArrowDown, "下移");
  delete_ = pictureButton(this, "TX3", QStyle::SP_DialogDiscardButton, "删除");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  auto* pictures = new QVBoxLayout;
  pictures->addWidget(up_);
  pictures->addWidget(down_);
  pictures->addWidget(delete_);
  pictures->addStretch(1);
  top->addLayout(pictures);
  layout->addLayout(top, 1);
  auto* row1 = new QHBoxLayout;
  row1->addWidget(add_);
  row1->addWidget(merge_);
  row1->addWidget(split_);
  layout->addLayout(row1);
  auto* row2 = new QHBoxLayout;
  row2->addWidget(restore_);
  row2->addStretch(1);
  row2->addWidget(save_);
  layout->addLayout(row2);
  resize(379, 366);

  connect(add_, &QPushButton::clicked, this, &PileGroupingWindow::addNewHoles);
  connect(merge_, &QPushButton::clicked, this, &PileGroupingWindow::mergeSelected);
  connect(split_, &QPushButton::clicked, this, &PileGroupingWindow::splitSelected);
  connect(restore_, &QPushButton::clicked, this, &PileGroupingWindow::restore);
  connect(save_, &QPushButton::clicked, this, &PileGroupingWindow::save);
  connect(up_, &QToolButton::clicked, this, [this] { moveSelected(-1); });
  connect(down_, &QToolButton::clicked, this, [this] { moveSelected(1); });
  connect(delete_, &QToolButton::clicked, this, &PileGroupingWindow::deleteSelected);
  // The first read happens while the window is built, so an error message can appear before the
  // window is shown.
  reload();
}

void PileGroupingWindow::reload() {
  // Saving a list made without the table or the holes would overwrite what the file
  // holds, so a failed read leaves the window unable to save.
  const auto saved = loadTestedPiles(session_.project());
  // Saving is enabled only after a good read of 检测桩表; refuseSaving can still disable it below.
  save_->setEnabled(saved.has_value());
  if (!saved) {
    refuseSaving(pile_text::kPilesUnreadable);
  } else if (!saved->empty()) {
    // A stored grouping is shown as it was saved; an empty table starts from the rows that
    // plainHoleRows builds from the session.
    grouping_ = PileGrouping(*saved);
  } else if (const auto plain = plainHoleRows(session_)) {
    grouping_ = PileGrouping(*plain);
  } else {
    // When the holes cannot be read either, grouping_ keeps what it held before, and fill shows
    // that with saving disabled.
    refuseSaving(pile_text::kHolesUnreadable);
  }
  fill();
}

void PileGroupingWindow::refuseSaving(const char* why) {
  prompt_.error(why);
  save_->setEnabled(false);
}

std::vector<int> PileGroupingWindow::selectedRows() const {
  std::vector<int> rows;
  // Rows are sorted because selectedItems follows the order of selection; mergeSelected relies on
  // rows.front() being the lowest row.
  for (QTreeWidgetItem* item : list_->selectedItems()) rows.push_back(list_->indexOfTopLevelItem(item));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void PileGroupingWindow::fill(const std::vector<int>& select) {
  list_->clear();
  QList<QTreeWidgetItem*> items;
  for (const PileRow& r : grouping_.rows()) {
    QStringList cells{qs(r.桩号)};
    for (const std::string& h : r.holes) cells << qs(h);
    items << new QTreeWidgetItem(cells);
  }
  list_->addTopLevelItems(items);
  // Indices with no item are skipped. NoUpdate makes the item current without replacing the
  // selection made just above, so several rows can stay selected.
  for (int i : select) {
    if (QTreeWidgetItem* item = list_->topLevelItem(i)) {
      item->setSelected(true);
      list_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
  }
}

void PileGroupingWindow::mergeSelected() {
  const std::vector<int> rows = selectedRows();
  if (rows.empty()) {
    prompt_.inform(pile_text::kSelectHoles);
    return;
  }
  // The hole count is checked before the prompt, so a group whose holes cannot fit in kPileHoles
  // columns never asks for a number.
  if (grouping_.mergedHoles(rows).size() > static_cast<std::size_t>(kPileHoles)) {
    prompt_.warn(pile_text::kTooManyHoles);
    return;
  }
  const std::optional<std::string> number = askPileNumber_(grouping_.proposal(rows));
  // A cancelled prompt, or a merge result other than Merged, leaves the list as it is with no
  // refill.
  if (!number || grouping_.merge(rows, *number) != PileGrouping::Merge::Merged) return;
  // The row after the merged pile is selected, so the next group can be picked at once.
  const int next = rows.front() + 1;
  // When the merged pile is the last row, the list is refilled with nothing selected and the focus
  // goes to the window.
  if (next < static_cast<int>(grouping_.rows().size())) {
    fill({next});
    list_->setFocus();
  } else {
    fill();
    setFocus();
  }
}

void PileGroupingWindow::splitSelected() {
  grouping_.split(selectedRows());
  fill();
}

void PileGroupingWindow::addNewHoles() {
  // refresh must succeed before numbers() is used; on failure the grouping is left untouched.
  if (!session_.order().refresh(session_.project())) {
    prompt_.error(pile_text::kHolesUnreadableKept);
    return;
  }
  // The list is refilled only when at least one hole was added, so the selection survives a click
  // that adds nothing.
  if (grouping_.addNewHoles(session_.order().numbers()) > 0) fill();
}

void PileGroupingWindow::restore() {
  // An unread hole list must not turn into an empty list that a save would store.
  if (!session_.order().refresh(session_.project())) {
    prompt_.error(pile_text::kHolesUnreadableKept);
    return;
  }
  grouping_.restore(session_.order().numbers());
  fill();
}

void PileGroupingWindow::moveSelected(int step) {
  const std::vector<int> rows = selectedRows();
  // Moving works on exactly one row; no selection and a multiple selection both get the same
  // message.
  if (rows.size() != 1) {
    prompt_.inform(pile_text::kSelectOne);
    return;
  }
  const bool moved = step < 0 ? grouping_.moveUp(rows.front()) : grouping_.moveDown(rows.front());
  // The selection follows the moved row: row 4 moved up leaves row 3 selected. A move that
  // PileGrouping refuses changes nothing.
  if (moved) fill({rows.front() + step});
}

void PileGroupingWindow::deleteSelected() {
  // After the removal the list is refilled with nothing selected.
  grouping_.remove(selectedRows());
  fill();
}

bool PileGroupingWindow::save() {
  // A disabled button means the read failed, so a grouping built from incomplete data is never
  // written.
  if (!save_->isEnabled()) return false;
  return grouping_.save(session_.project());
}

void PileGroupingWindow::closeEvent(QCloseEvent* e) {
  // A close with nothing modified, or with saving disabled, is accepted without asking. No
  // discards the edits, and Yes with a failed save keeps the window open.
  if (grouping_.modified() && save_->isEnabled()) {
    const Answer a = prompt_.ask(pile_text::kAskSave, Buttons::YesNoCancel, Icon::Question);
    if (a == Answer::Cancel || (a == Answer::Yes && !save())) {
      e->ignore();
      return;
    }
  }
  e->accept();
}

bool PileGroupingWindow::eventFilter(QObject* watched, QEvent* e) {
  // Enter merges and Delete removes; both events are consumed so the tree does not handle them as
  // well, and other keys pass on.
  if (watched == list_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      mergeSelected();
      return true;
    }
    if (key == Qt::Key_Delete) {
      deleteSelected();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace corvane
