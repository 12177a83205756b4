/*
 * Builds the modal sample dialog and drives it through three start modes: Add keeps the dialog
 * open and clears the fields after each save, while the two edit modes load an existing record and
 * leave closing to finishEdit after a save. start must run before confirm or stepSample, because
 * it sets mode_, editorHole_, samples_ and currentId_, which they read. Field watchers rewrite
 * depths with two decimals and strength with one, and a typed depth proposes the sample type from
 * the hole's derived pile length. modified_ is set by any edit and cleared by showRecord and by a
 * successful save; reject and stepSample read it to ask about unsaved edits.
 */
#include "gui/records/sample_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "common/numbers.h"
#include "gui/shared/editor_fields.h"
#include "records/derived_values.h"
#include "records/log_rules.h"
#include "records/record_edits.h"
#include "ui/qt_text.h"

namespace corvane {

SampleEditor::SampleEditor(RecordEditorContext context, QWidget* parent)
    : QDialog(parent), ctx_(std::move(context)) {
  setObjectName("取样");
  setModal(true);
  buildWindow();
  resize(352, 243);
}

void SampleEditor::buildWindow() {
  auto* kind = new QGroupBox(QStringLiteral("类型编号"), this);
  auto* kindGrid = new QGridLayout(kind);
  number_ = new QLineEdit(kind);
  number_->setObjectName("QYBH");
  type_ = new QComboBox(kind);
  type_->setObjectName("QYLX");
  // proposeType and showRecord select an item by its text, so on this non-editable combo box a
  // type that is not among these items leaves the previous selection in place.
  for (const auto& item : sampleTypeItems()) type_->addItem(qs(item));
  position_ = makePositionField(kind, "QYXH");
  // The spinner is enabled only in EditAtPoint mode, where it steps through samples_.
  spinner_ = new UpDownSpinner(kind);
  spinner_->setObjectName("YH");
  kindGrid->addWidget(new QLabel(QStringLiteral("编号"), kind), 0, 0);
  kindGrid->addWidget(number_, 0, 1, 1, 2);
  kindGrid->addWidget(new QLabel(QStringLiteral("类型"), kind), 1, 0);
  kindGrid->addWidget(type_, 1, 1, 1, 2);
  kindGrid->addWidget(new QLabel(QStringLiteral("序号"), kind), 2, 0);
  kindGrid->addWidget(position_, 2, 1);
  kindGrid->addWidget(spinner_, 2, 2, Qt::AlignLeft);

  auto* data = new QGroupBox(QStringLiteral("数据"), this);
  auto* dataGrid = new QGridLayout(data);
  top_ = new QLineEdit(data);
  top_->setObjectName("QYDSD1");
  bottom_ = new QLineEdit(data);
  bottom_->setObjectName("QYDSD2");
  strength_ = new QLineEdit(data);
  strength_->setObjectName("KYQD");
  dataGrid->addWidget(new QLabel(QStringLiteral("顶深度"), data), 0, 0);
  dataGrid->addWidget(top_, 0, 1);
  dataGrid->addWidget(new QLabel(QStringLiteral("底深度"), data), 1, 0);
  dataGrid->addWidget(bottom_, 1, 1);
  dataGrid->addWidget(new QLabel(QStringLiteral("强  度"), data), 2, 0);
  dataGrid->addWidget(strength_, 2, 1);

  const EditorButtons buttons = makeEditorButtons(this, [this] { confirm(); });
  confirm_ = buttons.confirm;
  cancel_ = buttons.cancel;

  layOutGroupsAndButtons(this, kind, data, buttons);

  // position_ and the spinner are left out of the tab chain, so Tab runs only through the boxes
  // that are saved and then the two buttons.
  setTabOrder(number_, type_);
  setTabOrder(type_, top_);
  setTabOrder(top_, bottom_);
  setTabOrder(bottom_, strength_);
  setTabOrder(strength_, confirm_);
  setTabOrder(confirm_, cancel_);

  // The number box gets the plain watcher with no reformatting. The depth watchers below first
  // propose a type and then rewrite their text.
  watchField(number_);
  // A box left with no number keeps its text, which the save refuses by name.
  watchField(top_, [this] {
    // The type is proposed from the text as typed, before it is rewritten, and only when
    // numberBoxValue accepts that text.
    if (numberBoxValue(ss(top_->text()))) proposeType(true);
    top_->setText(qs(numberBoxText(ss(top_->text()), 2)));
  });
  watchField(bottom_, [this] {
    // The bottom depth uses the bottom rule (fromTop false) against the same pile length.
    if (numberBoxValue(ss(bottom_->text()))) proposeType(false);
    bottom_->setText(qs(numberBoxText(ss(bottom_->text()), 2)));
  });
  // Strength is kept with one decimal, unlike the depths.
  watchField(strength_, [this] { strength_->setText(qs(numberBoxText(ss(strength_->text()), 1))); });
  // A new sample has the usual length unless told otherwise.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The bottom box is filled only when the focus enters it while it is empty and the top box
    // holds text. A top depth at or below kDepthEpsilon leaves it empty; for example, a top of 3.5
    // gives decimalSum(3.5, kSampleLength) written with two decimals.
    if (now != bottom_ || !bottom_->text().isEmpty() || top_->text().trimmed().isEmpty()) return;
    const float top = depthValue(ss(top_->text()));
    if (top > kDepthEpsilon) bottom_->setText(qs(fixed(decimalSum(top, kSampleLength), 2)));
  });
  // Enter in any of the four line edits confirms; the type box and position_ are not included.
  for (auto* edit : {number_, top_, bottom_, strength_})
    onEnter(edit, [this] { confirm(); });
  connect(spinner_, &UpDownSpinner::stepped, this, [this](int delta) { stepSample(delta); });
  watchEdits(this, [this] { modified_ = true; });
}

void SampleEditor::reject() {
  // A false result from settleEdits (a cancel or a refused save) keeps the dialog open. A save in
  // an edit mode ends the edit through finishEdit, so the base reject then runs only if the dialog
  // is still shown.
  if (modified_ && !settleEdits(*ctx_.prompt, [this] { return confirm(); })) return;
  if (isVisible()) QDialog::reject();
}

// The connection is cut before the QDialog destructor deletes the boxes, so the focus lambda never
// reads top_ or bottom_ after they are gone.
SampleEditor::~SampleEditor() { disconnect(focusWatch_); }

void SampleEditor::proposeType(bool fromTop) {
  // The pile length is computed from the derived values of editorHole_ on each proposal, so it
  // follows the current state of the project.
  const float pileLength = computeDerivedValues(*ctx_.project, editorHole_).检测桩长;
  const std::string type = fromTop ? sampleTypeForTop(depthValue(ss(top_->text())), pileLength)
                                   : sampleTypeForBottom(depthValue(ss(bottom_->text())), pileLength);
  type_->setCurrentText(qs(type));
}

bool SampleEditor::start(EditorMode mode, std::int64_t listId) {
  mode_ = mode;
  switch (mode) {
    case EditorMode::Add:
      // Add shows no record and sets currentId_ to 0. position_ keeps its text, and confirm counts
      // up from it.
      editorHole_ = ctx_.currentHole;
      samples_ = loadSamples(*ctx_.project, editorHole_);
      setWindowTitle(QStringLiteral("增加取样"));
      confirm_->setText(QStringLiteral("增 加"));
      spinner_->setEnabled(false);
      currentId_ = 0;
      break;
    case EditorMode::EditAtPoint: {
      editorHole_ = ctx_.currentHole;
      samples_ = loadSamples(*ctx_.project, editorHole_);
      // If the pick matches no record id, for example on a hole without samples, start returns
      // false before any title or button text is set.
      currentId_ = recordAtPoint(samples_, ctx_.pick);
      const auto it = std::find_if(samples_.begin(), samples_.end(),
                                   [this](const SampleRecord& r) { return r.id == currentId_; });
      if (it == samples_.end()) return false;
      setWindowTitle(QStringLiteral("编辑取样"));
      confirm_->setText(QStringLiteral("更 改"));
      spinner_->setEnabled(true);
      // The position is 1-based: a record at index 2 of samples_ shows 3.
      position_->setText(QString::number(it - samples_.begin() + 1));
      showRecord(*it);
      break;
    }
    case EditorMode::EditFromList: {
      const auto record = loadRecord(*ctx_.project, listId);
      if (!record) return false;
      // From a list, samples_ holds just this record, so the position is 1 and the hole comes from
      // the record rather than from ctx_.currentHole.
      samples_ = {*record};
      editorHole_ = record->孔号;
      setWindowTitle(QStringLiteral("编辑取样"));
      confirm_->setText(QStringLiteral("更 改"));
      position_->setText(QStringLiteral("1"));
      spinner_->setEnabled(false);
      showRecord(*record);
      break;
    }
    case EditorMode::DeleteAtPoint:
      return false;
  }
  number_->setFocus();
  return true;
}

void SampleEditor::showRecord(const SampleRecord& record) {
  // modified_ is cleared only after all the fields are filled, so filling them never leaves the
  // record counted as edited.
  currentId_ = record.id;
  number_->setText(qs(record.样号));
  top_->setText(qs(fixed(record.顶深度, 2)));
  bottom_->setText(qs(fixed(record.底深度, 2)));
  strength_->setText(qs(fixed(record.抗压强度, 1)));
  type_->setCurrentText(qs(record.类型));
  modified_ = false;
}

bool SampleEditor::confirm() {
  // The texts go to saveSample unparsed. It checks them and reports through ctx_.prompt, and a
  // refusal returns false with the fields kept as typed.
  SampleInput input{ss(number_->text()), ss(top_->text()), ss(bottom_->text()),
                    ss(strength_->text()), ss(type_->currentText())};
  // An id of 0 asks for a new record; the edit modes pass the id of the record shown.
  const std::int64_t id = mode_ == EditorMode::Add ? 0 : currentId_;
  if (!saveSample(*ctx_.project, *ctx_.prompt, editorHole_, id, input)) return false;
  modified_ = false;
  if (mode_ == EditorMode::Add) {
    // position_ counts the samples added: an empty text gives toInt 0, so the first save shows 1.
    // The type box keeps its selection for the next sample.
    position_->setText(QString::number(position_->text().toInt() + 1));
    for (auto* edit : {number_, top_, bottom_, strength_}) edit->clear();
    number_->setFocus();
    // redrawChart is optional in the context and is called only after an Add save.
    if (ctx_.redrawChart) ctx_.redrawChart();
  } else {
    finishEdit(this, ctx_, mode_);
  }
  return true;
}

void SampleEditor::stepSample(int delta) {
  // Only EditAtPoint has a list of neighbours to step through; the guard also covers direct calls
  // made while the spinner is disabled.
  if (mode_ != EditorMode::EditAtPoint || samples_.empty()) return;
  // The record shown is saved (which closes the editor, as the layer editor does) or its
  // edits given up before the next one replaces it.
  if (modified_ && (!settleEdits(*ctx_.prompt, [this] { return confirm(); }) || !isVisible()))
    return;
  // The index below needs stepPosition to return a position from 1 to samples_.size(); with 4
  // samples, position 4 reads samples_[3]. samples_ is not reloaded here, so it holds the records
  // as start loaded them.
  const int position = stepPosition(position_, delta, static_cast<int>(samples_.size()));
  showRecord(samples_[static_cast<std::size_t>(position - 1)]);
}

}  // namespace corvane
