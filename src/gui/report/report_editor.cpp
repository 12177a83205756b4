/*
 * Edits one row of a report table, either the construction data or the conclusions, in a modal
 * dialog. Panels for both tables are built, but only the chosen table's panel is shown, and only
 * its fields go into fields_ and are watched and saved; allFields_ holds the fields of both tables
 * for lookup by number. A row opened from the list can be stepped through with the previous and
 * next buttons, and each step first settles unsaved edits through save. save checks the row with
 * checkReportRow, adds or changes it depending on editedId_, and calls the optional refreshList
 * hook. Import and drafting fill the fields from outside sources.
 */
#include "gui/report/report_editor.h"

#include <QApplication>
#include <algorithm>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

#include "common/prompt.h"
#include "common/text.h"
#include "gui/shared/editor_fields.h"
#include "report/conclusion_draft.h"
#include "records/record_edits.h"
#include "report/strength_statistics.h"
#include "store/project_database.h"
#include "ui/job_progress.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

// The runs of blanks in a label mark where it breaks into lines.
QString labelText(const char* label) {
  // For example, "  A  B C " is trimmed, split at each run of two or more blanks into "A" and "B
  // C", and joined with a newline; a single blank does not break the line.
  const QStringList parts =
      qs(label).trimmed().split(QRegularExpression(QStringLiteral(" {2,}")), Qt::SkipEmptyParts);
  return parts.join(QLatin1Char('\n'));
}

// The designed widths; the pouring date (BJ7) takes what a whole date needs in the font
// in use, so that 2025-11-08 is not cut off.
int fieldWidth(ReportTable table, int column, const QFontMetrics& metrics) {
  // In the construction table, column 6 is measured in the current font and column 9 is 113 wide;
  // every other column is 64. If the date measures 60, the width is max(64, 74) = 74.
  if (table == ReportTable::Construction) {
    if (column == 6) return std::max(64, metrics.horizontalAdvance(QStringLiteral("2025-11-08")) + 14);
    return column == 9 ? 113 : 64;
  }
  // Conclusions columns come from this array, so that table must have at most seven columns.
  static const int widths[] = {64, 64, 90, 90, 64, 113, 200};
  return widths[column];
}

}  // namespace

ReportEditor::ReportEditor(ProjectDatabase& project, ReportTable table,
                           std::optional<int> listIndex, ReportEditorHooks hooks, QWidget* parent)
    : QDialog(parent), project_(project), table_(table), hooks_(std::move(hooks)) {
  const bool construction = table == ReportTable::Construction;
  setObjectName(QStringLiteral("检测桩的设计施工资料表"));
  setWindowTitle(qs(construction ? report_text::kEditorCaption
                                 : report_text::kConclusionsCaption));
  setModal(true);

  int widest = 0;
  // Construction fields are added to allFields_ before the conclusions fields, so field(n) counts
  // through both tables in that order.
  for (ReportTable t : {ReportTable::Construction, ReportTable::Conclusions}) {
    auto* panel = new QFrame(this);
    panel->setObjectName(t == ReportTable::Construction ? QStringLiteral("TPK0")
                                                        : QStringLiteral("TPK1"));
    panel->setGeometry(8, 8, 703, 110);
    panel->setVisible(t == table);
    const auto& columns = reportColumns(t);
    int x = 6;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      // x moves on by w while labels and boxes are w+1 wide, so neighbouring cells share a
      // one-pixel border.
      const int w = fieldWidth(t, c, fontMetrics());
      auto* label = new QLabel(labelText(columns[c].label), panel);
      label->setObjectName(QStringLiteral("label_") + qs(columns[c].field));
      label->setAlignment(Qt::AlignCenter);
      label->setWordWrap(true);
      label->setFrameStyle(QFrame::Box | QFrame::Plain);
      label->setGeometry(x, 20, w + 1, 48);
      auto* field = new QLineEdit(panel);
      field->setObjectName(qs(columns[c].field));
      field->setGeometry(x, 67, w + 1, 26);
      showFromStart(field);
      allFields_.push_back(field);
      if (t == table) {
        fields_.push_back(field);
        // Two-decimal fields are rewritten by twoDecimalField each time the watcher fires.
        if (isTwoDecimalField(t, c))
          watchField(field, [field] { field->setText(qs(twoDecimalField(ss(field->text())))); });
        else
          watchField(field);
        onEnter(field, [this] { confirm(); });
      }
      x += w;
    }
    // Wider than designed only when a field had to grow.
    panel->resize(std::max(703, x + 7), panel->height());
    // The dialog's fixed width follows the panel that is shown, plus 16.
    if (t == table) widest = panel->width();
  }
  setFixedSize(widest + 16, 201);

  import_ = new QToolButton(this);
  import_->setObjectName(QStringLiteral("TXAN1"));
  import_->setToolTip(QStringLiteral("从EXCEL导入"));
  import_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  import_->setIconSize(QSize(24, 24));
  import_->setGeometry(20, 140, 36, 36);
  connect(import_, &QToolButton::clicked, this, &ReportEditor::importSheet);

  // Drafting from test data exists only for the conclusions table.
  if (!construction) {
    draft_ = new QPushButton(QStringLiteral("按检测数据填写"), this);
    draft_->setObjectName(QStringLiteral("按检测数据填写"));
    draft_->setAutoDefault(false);
    draft_->setGeometry(80, 145, 120, 28);
    connect(draft_, &QPushButton::clicked, this, &ReportEditor::fillFromTestData);
  }

  const auto button = [this](const char* text, int x) {
    auto* b = new QPushButton(qs(text), this);
    b->setObjectName(qs(text));
    b->setAutoDefault(false);
    b->setGeometry(x, 145, 90, 28);
    return b;
  };
  previous_ = button("上一根桩", 315);
  next_ = button("下一根桩", 415);
  new_ = button("新增", 515);
  confirm_ = button("确定", 615);
  connect(previous_, &QPushButton::clicked, this, [this] { step(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { step(+1); });
  connect(new_, &QPushButton::clicked, this, &ReportEditor::clearForNew);
  connect(confirm_, &QPushButton::clicked, this, &ReportEditor::confirm);
  // Enter on the confirm button confirms as well, since the buttons are not auto-default.
  onEnter(confirm_, [this] { confirm(); });

  watchEdits(this, [this] { modified_ = true; });
  // Without a list index the dialog opens empty, as a new row with no editedId_.
  if (listIndex) loadListRow(*listIndex);
  fields_.front()->setFocus();
}

QLineEdit* ReportEditor::field(int number) const {
  return number >= 1 && number <= static_cast<int>(allFields_.size()) ? allFields_[number - 1]
                                                                       : nullptr;
}

void ReportEditor::loadListRow(int index) {
  const std::vector<ReportRow>* rows = hooks_.listRows ? hooks_.listRows() : nullptr;
  if (!rows || rows->empty()) return;
  // The index is clamped: asking for the next row after the last of 5 gives 5, clamped to 4, which
  // reloads the same row.
  index = std::clamp(index, 0, static_cast<int>(rows->size()) - 1);
  // The row as it is in the file now.
  const std::optional<ReportRow> row = loadReportRow(project_, table_, (*rows)[index].id);
  // A row that is no longer in the file leaves the fields, listIndex_ and editedId_ as they were.
  if (!row) return;
  listIndex_ = index;
  editedId_ = row->id;
  // The loaded cells are matched to fields_ by position.
  for (std::size_t i = 0; i < fields_.size(); ++i) setTextFromStart(fields_[i], qs(row->cells[i]));
  modified_ = false;
}

bool ReportEditor::settle() {
  // true when there is nothing to settle; otherwise the result of settleEdits with save as the way
  // to keep the edits.
  return !modified_ || settleEdits(project_.prompt(), [this] { return save(); });
}

void ReportEditor::step(int delta) {
  // Only a row opened from the list has neighbours.
  if (!editedId_ || !listIndex_ || !settle()) return;
  // If settling fails, the current row stays shown.
  loadListRow(*listIndex_ + delta);
}

void ReportEditor::clearForNew() {
  if (!settle()) return;
  for (QLineEdit* f : fields_) f->clear();
  // With no edited id, the next save adds a row instead of changing one.
  editedId_.reset();
  listIndex_.reset();
  modified_ = false;
  fields_.front()->setFocus();
}

void ReportEditor::reject() {
  if (!settle()) return;
  QDialog::reject();
}

void ReportEditor::confirm() {
  // The dialog closes only after a successful save; a refused row keeps it open on the wrong
  // field.
  if (!save()) return;
  accept();
}

bool ReportEditor::save() {
  std::vector<std::string> cells;
  for (int c = 0; c < static_cast<int>(fields_.size()); ++c) {
    // A number field confirmed without being left is rewritten as leaving it would.
    if (isTwoDecimalField(table_, c) && fields_[c]->hasFocus())
      fields_[c]->setText(qs(twoDecimalField(ss(fields_[c]->text()))));
    cells.push_back(ss(fields_[c]->text()));
  }
  // Only the first wrong cell is reported and focused, and nothing is written.
  if (const auto wrong = checkReportRow(table_, cells)) {
    project_.prompt().warn(wrong->message);
    fields_[wrong->column]->setFocus();
    return false;
  }
  const bool written = editedId_ ? changeReportRow(project_, table_, *editedId_, cells)
                                 : addReportRow(project_, table_, cells);
  if (!written) return false;
  modified_ = false;
  // The list is refreshed only after a write, so its indices match the file for the next step.
  if (hooks_.refreshList) hooks_.refreshList();
  return true;
}

void ReportEditor::importSheet() {
  FileRequest request;
  request.name = "TXAN1";
  request.title = table_ == ReportTable::Construction ? report_text::kImportConstructionTitle
                                                     : report_text::kImportConclusionsTitle;
  request.filter = report_text::kImportFilter;
  const std::optional<std::string> path = project_.prompt().chooseFile(request);
  // Cancelled: back to the editor with what was typed. The editor closes after the
  // import, so what was typed is settled first.
  if (!path || !settle()) return;
  // Gone before the closing message "已导入N行。", which then closes with its OK.
  JobProgress progress(this, windowTitle(), QStringLiteral("正在导入表格数据……"),
                       QStringLiteral("取消"));
  // progress.step is passed on as the progress callback, and its return value goes back to
  // importReportRows.
  const std::optional<int> added = importReportRows(
      project_, table_, *path, [&progress](int done, int total) { return progress.step(done, total); });
  progress.hide();
  // Nothing imported: the editor stays with what was typed.
  if (!added || *added == 0) return;
  if (hooks_.refreshList) hooks_.refreshList();
  // importedRows_ marks that the dialog closed after an import rather than after a confirm.
  importedRows_ = true;
  accept();
}

void ReportEditor::fillFromTestData() {
  // The conclusions test comes first because the draft button exists only there and kStrength
  // indexes conclusions columns.
  if (table_ != ReportTable::Conclusions) return;
  QLineEdit* pile = fields_.front();
  const std::string number = ss(pile->text());
  if (isBlank(number)) {
    project_.prompt().warn(report_text::kEnterPile);
    pile->setFocus();
    return;
  }
  // Drafts are asked for this one pile, and only the first row is used.
  const ConclusionDrafts drafts = draftConclusions(project_, {number});
  if (drafts.result.status == FactsStatus::UnknownPile) {
    project_.prompt().warn(strength_text::notFound(number));
    pile->setFocus();
    return;
  }
  if (drafts.result.status != FactsStatus::Read || drafts.rows.empty()) {
    project_.prompt().error(editor_text::kReadFailed);
    return;
  }
  // What the data cannot tell (an empty draft) leaves the field as the user typed it.
  const std::vector<std::string>& row = drafts.rows.front();
  // Only the columns from kStrength on are filled; the earlier ones, the pile number included,
  // keep what was typed.
  for (int c = conclusion_column::kStrength; c < static_cast<int>(fields_.size()); ++c)
    if (!row[static_cast<std::size_t>(c)].empty())
      fields_[static_cast<std::size_t>(c)]->setText(qs(row[static_cast<std::size_t>(c)]));
}

}  // namespace corvane
