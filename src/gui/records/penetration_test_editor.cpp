/*
 * Runs the modal dialog for one standard penetration test of a hole. start either leaves the
 * fields for a new test or loads one record, found by the click on the log or by a list id.
 * confirm passes the four box texts to saveTest. Leaving the top depth fills in the bottom with
 * the usual test length in Add mode, and leaving the blow count proposes the corrected count from
 * the two depths. watchEdits sets modified_, which makes reject ask before edits are lost.
 */
#include "gui/records/penetration_test_editor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/numbers.h"
#include "gui/shared/editor_fields.h"
#include "records/log_rules.h"
#include "records/record_edits.h"
#include "ui/qt_text.h"

namespace corvane {

PenetrationTestEditor::PenetrationTestEditor(RecordEditorContext context, QWidget* parent)
    : QDialog(parent), ctx_(std::move(context)) {
  setModal(true);
  setWindowTitle(QStringLiteral("增加标准贯入试验"));
  buildWindow();
  resize(316, 209);
}

void PenetrationTestEditor::buildWindow() {
  auto* depths = new QGroupBox(QStringLiteral("深度"), this);
  auto* depthGrid = new QGridLayout(depths);
  top_ = new QLineEdit(depths);
  top_->setObjectName("BGDSD");
  bottom_ = new QLineEdit(depths);
  bottom_->setObjectName("BGDISD");
  depthGrid->addWidget(new QLabel(QStringLiteral("顶深度"), depths), 0, 0);
  depthGrid->addWidget(top_, 0, 1);
  depthGrid->addWidget(new QLabel(QStringLiteral("底深度"), depths), 1, 0);
  depthGrid->addWidget(bottom_, 1, 1);

  auto* counts = new QGroupBox(QStringLiteral("击数"), this);
  auto* countGrid = new QGridLayout(counts);
  blows_ = new QLineEdit(counts);
  blows_->setObjectName("SCJS");
  corrected_ = new QLineEdit(counts);
  corrected_->setObjectName("XZJS");
  countGrid->addWidget(new QLabel(QStringLiteral("实测"), counts), 0, 0);
  countGrid->addWidget(blows_, 0, 1);
  countGrid->addWidget(new QLabel(QStringLiteral("修正"), counts), 1, 0);
  countGrid->addWidget(corrected_, 1, 1);

  const EditorButtons buttons = makeEditorButtons(this, [this] { confirm(); });
  confirm_ = buttons.confirm;
  cancel_ = buttons.cancel;

  layOutGroupsAndButtons(this, depths, counts, buttons);

  setTabOrder(top_, bottom_);
  setTabOrder(bottom_, blows_);
  setTabOrder(blows_, corrected_);
  setTabOrder(corrected_, confirm_);
  setTabOrder(confirm_, cancel_);

  watchField(top_, [this] {
    // A box left with no number keeps its text, which the save refuses by name.
    const std::optional<float> top = numberBoxValue(ss(top_->text()));
    if (!top) return;
    top_->setText(qs(fixed(*top, 2)));
    // A new interval has the usual length unless told otherwise.
    if (mode_ == EditorMode::Add && !sameDepth(*top, 0))
      bottom_->setText(qs(fixed(decimalSum(*top, kTestLength), 2)));
  });
  watchField(bottom_);
  watchField(blows_, [this] { proposeCorrected(); });
  onEnter(top_, [this] { confirm(); });
  onEnter(bottom_, [this] { confirm(); });
  onEnter(corrected_, [this] { confirm(); });
  onEnter(blows_, [this] {
    // Enter does nothing until there is a bottom depth and a blow count. Otherwise the corrected
    // count is proposed again, over any typed value, and then saved.
    if (bottom_->text().isEmpty() || blows_->text().isEmpty()) return;
    proposeCorrected();
    confirm();
  });
  watchEdits(this, [this] { modified_ = true; });
}

void PenetrationTestEditor::reject() {
  if (modified_ && !settleEdits(*ctx_.prompt, [this] { return confirm(); })) return;
  if (isVisible()) QDialog::reject();
}

void PenetrationTestEditor::proposeCorrected() {
  // Only from numbers: a box holding letters is refused at the save, not turned into 0.
  for (QLineEdit* box : {top_, bottom_, blows_})
    if (!numberBoxValue(ss(box->text()))) return;
  // All three boxes hold numbers at this point, so the corrected count is never computed from a
  // refused text.
  const float value = correctedBlowCount(depthValue(ss(top_->text())), depthValue(ss(bottom_->text())),
                                         wholeBlowCount(ss(blows_->text())));
  corrected_->setText(qs(fixed(value, 1)));
}

bool PenetrationTestEditor::start(EditorMode mode, std::int64_t listId) {
  mode_ = mode;
  std::optional<SampleRecord> record;
  switch (mode) {
    case EditorMode::Add:
      // Add keeps whatever the fields hold and leaves currentId_ as it is; confirm saves with id
      // 0.
      editorHole_ = ctx_.currentHole;
      setWindowTitle(QStringLiteral("增加标准贯入试验"));
      confirm_->setText(QStringLiteral("增 加"));
      top_->setFocus();
      return true;
    case EditorMode::EditAtPoint: {
      const auto tests = loadTests(*ctx_.project, ctx_.currentHole);
      const std::int64_t id = recordAtPoint(tests, ctx_.pick);
      // An id of 0 means no test near the click, which leaves record empty and the window unshown.
      if (id != 0) record = loadRecord(*ctx_.project, id);
      break;
    }
    case EditorMode::EditFromList:
      record = loadRecord(*ctx_.project, listId);
      break;
    case EditorMode::DeleteAtPoint:
      // Deleting has no window; deletePenetrationTestAtPoint does it.
      return false;
  }
  if (!record) return false;
  setWindowTitle(QStringLiteral("编辑标准贯入试验"));
  confirm_->setText(QStringLiteral("更 改"));
  currentId_ = record->id;
  editorHole_ = record->孔号;
  top_->setText(qs(fixed(record->顶深度, 2)));
  bottom_->setText(qs(fixed(record->底深度, 2)));
  // The measured count is shown as a whole number.
  blows_->setText(QString::number(static_cast<long long>(record->实测击数)));
  corrected_->setText(qs(shortestText(record->校正击数)));
  top_->setFocus();
  return true;
}

bool PenetrationTestEditor::confirm() {
  TestInput input{ss(top_->text()), ss(bottom_->text()), ss(blows_->text()), ss(corrected_->text())};
  const std::int64_t id = mode_ == EditorMode::Add ? 0 : currentId_;
  if (!saveTest(*ctx_.project, *ctx_.prompt, editorHole_, id, input)) return false;
  modified_ = false;
  if (mode_ == EditorMode::Add) {
    top_->setFocus();
    // Emptied so that the next test can be typed straight away.
    for (auto* edit : {top_, bottom_, blows_, corrected_}) edit->clear();
    if (ctx_.redrawChart) ctx_.redrawChart();
  } else {
    finishEdit(this, ctx_, mode_);
  }
  return true;
}

}  // namespace corvane
