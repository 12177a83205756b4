/*
 * Runs the modal layer dialog. start chooses the mode, loads the hole's layers into layers_
 * through loadWorkingSet, and then either fills the fields from one layer with showLayer or
 * empties them for a new layer. Typing sets modified_, and reject and stepLayer turn that flag
 * into a question before edits are lost. Leaving the description box derives the fill pattern, and
 * sometimes the layer type, from the description's head; a double click or key on the pattern
 * frame opens the picker instead. confirm hands the field texts to saveLayer, then either clears
 * the fields for the next layer in Add mode or closes the window through finishEdit.
 */
#include "gui/records/layer_editor.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/numbers.h"
#include "common/pattern_source.h"
#include "common/prompt.h"
#include "gui/shared/editor_fields.h"
#include "records/log_rules.h"
#include "records/record_edits.h"
#include "store/project_database.h"
#include "ui/qt_text.h"

namespace corvane {

LayerEditor::LayerEditor(RecordEditorContext context, QWidget* parent)
    : QDialog(parent), ctx_(std::move(context)) {
  setObjectName("分层");
  setModal(true);
  buildWindow();
  resize(560, 330);
}

void LayerEditor::buildWindow() {
  auto* data = new QGroupBox(QStringLiteral("分层数据资料"), this);
  auto* grid = new QGridLayout(data);
  depth_ = new QLineEdit(data);
  depth_->setObjectName("层底深度B");
  number_ = new QLineEdit(data);
  number_->setObjectName("层号B");
  recovery_ = new QLineEdit(data);
  recovery_->setObjectName("采取率B");
  type_ = new QComboBox(data);
  type_->setObjectName("ZHK");
  // The type can be typed freely. NoInsert keeps typed text out of the item list, and confirm
  // reads currentText, so whatever the edit line shows is what gets saved.
  type_->setEditable(true);
  type_->setInsertPolicy(QComboBox::NoInsert);
  for (const auto& item : layerTypeItems()) type_->addItem(qs(item));
  position_ = makePositionField(data, "CX");
  // stepped carries a delta to stepLayer. start enables the spinner only in EditAtPoint mode.
  spinner_ = new UpDownSpinner(data);
  spinner_->setObjectName("CXX");

  grid->addWidget(new QLabel(QStringLiteral("层底深度"), data), 0, 0);
  grid->addWidget(depth_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("m"), data), 0, 3);
  grid->addWidget(new QLabel(QStringLiteral(" 层  号"), data), 1, 0);
  grid->addWidget(number_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("采取率"), data), 2, 0);
  grid->addWidget(recovery_, 2, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("%"), data), 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("类  型"), data), 3, 0);
  grid->addWidget(type_, 3, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral(" 层  序"), data), 4, 0);
  grid->addWidget(position_, 4, 1);
  grid->addWidget(spinner_, 4, 2, Qt::AlignLeft);

  auto* describe = new QGroupBox(QStringLiteral("分层描述"), this);
  auto* describeLayout = new QVBoxLayout(describe);
  description_ = new QPlainTextEdit(describe);
  description_->setObjectName("BJK");
  // Tab moves the focus onward instead of inserting a tab character, so the keyboard can pass
  // through the description like through the line edits.
  description_->setTabChangesFocus(true);
  describeLayout->addWidget(description_);

  auto* fill = new QGroupBox(QStringLiteral("充填花纹"), this);
  auto* fillLayout = new QHBoxLayout(fill);
  patternButton_ = new QFrame(fill);
  patternButton_->setObjectName("TX1");
  patternButton_->setFrameShape(QFrame::Box);
  // StrongFocus lets the frame take focus by Tab and by click, so eventFilter can turn Space or
  // Enter on it into the picker.
  patternButton_->setFocusPolicy(Qt::StrongFocus);
  patternButton_->setToolTip(QStringLiteral("双击选择花纹"));
  auto* buttonLayout = new QVBoxLayout(patternButton_);
  buttonLayout->setContentsMargins(2, 2, 2, 2);
  preview_ = new QLabel(patternButton_);
  preview_->setObjectName("HB_HW1");
  preview_->setFixedSize(64, 64);
  buttonLayout->addWidget(preview_);
  fillLayout->addWidget(patternButton_);
  fillLayout->addStretch();
  patternButton_->installEventFilter(this);
  // The preview label is filtered too, because a double click on the picture reaches the label
  // rather than the frame beneath it.
  preview_->installEventFilter(this);

  const EditorButtons buttons = makeEditorButtons(this, [this] { confirm(); });
  confirm_ = buttons.confirm;
  cancel_ = buttons.cancel;

  auto* right = new QVBoxLayout;
  right->addWidget(describe, 1);
  auto* bottomRow = new QHBoxLayout;
  bottomRow->addWidget(fill);
  auto* buttonColumn = new QVBoxLayout;
  addButtons(buttonColumn, buttons);
  bottomRow->addLayout(buttonColumn);
  right->addLayout(bottomRow);
  auto* main = new QHBoxLayout(this);
  main->addWidget(data);
  main->addLayout(right, 1);

  setTabOrder(depth_, number_);
  setTabOrder(number_, recovery_);
  setTabOrder(recovery_, type_);
  setTabOrder(type_, description_);
  setTabOrder(description_, patternButton_);
  setTabOrder(patternButton_, confirm_);
  setTabOrder(confirm_, cancel_);

  // A box left with no number keeps its text, which the save refuses by name.
  watchField(depth_, [this] {
    const QString t = depth_->text();
    // A blank or all-space depth becomes "0.00". Any other text goes to numberBoxText with 2
    // decimals.
    depth_->setText(t.trimmed().isEmpty() ? QStringLiteral("0.00") : qs(numberBoxText(ss(t), 2)));
  });
  watchField(number_);
  // An empty recovery stays empty: nothing was measured.
  watchField(recovery_, [this] { recovery_->setText(qs(numberBoxText(ss(recovery_->text()), 1))); });
  // Leaving the box derives the pattern and type from the description; see applyDescriptionRule.
  watchField(description_, [this] { applyDescriptionRule(); });
  for (auto* edit : {depth_, number_, recovery_}) {
    // textEdited fires only for user typing, not for setText, so showLayer and clearForNextLayer
    // do not mark the layer as modified.
    connect(edit, &QLineEdit::textEdited, this, [this] { setModified(); });
    onEnter(edit, [this] { confirm(); });
  }
  onEnter(type_->lineEdit(), [this] { confirm(); });
  connect(type_->lineEdit(), &QLineEdit::textEdited, this, [this] { setModified(); });
  // textActivated fires only for a user's choice, so the setCurrentIndex in applyDescriptionRule
  // does not count as an edit.
  connect(type_, &QComboBox::textActivated, this, [this](const QString&) { setModified(); });
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also fires when the text is set in code, hence the focus check.
    if (description_->hasFocus()) setModified();
  });
  connect(spinner_, &UpDownSpinner::stepped, this, [this](int delta) { stepLayer(delta); });
}

// The list stays as loaded until the next call; confirm reloads it after each added layer.
void LayerEditor::loadWorkingSet() { layers_ = loadLayers(*ctx_.project, editorHole_); }

bool LayerEditor::start(EditorMode mode, std::int64_t listId) {
  mode_ = mode;
  modified_ = false;
  switch (mode) {
    case EditorMode::Add:
      // Add never saves over this id; confirm passes 0 in Add mode.
      currentId_ = -1;
      editorHole_ = ctx_.currentHole;
      loadWorkingSet();
      setWindowTitle(QStringLiteral("增加分层"));
      confirm_->setText(QStringLiteral("增加/插入"));
      spinner_->setEnabled(false);
      // This also sets the position to one past the loaded layers: a hole with 3 layers shows 4.
      clearForNextLayer();
      break;
    case EditorMode::EditAtPoint: {
      editorHole_ = ctx_.currentHole;
      loadWorkingSet();
      const auto index = layerAtPoint(layers_, ctx_.pick);
      // No layer under the click: the window is not shown.
      if (!index) return false;
      setWindowTitle(QStringLiteral("编辑分层"));
      confirm_->setText(QStringLiteral("确 定"));
      spinner_->setEnabled(true);
      // The position is shown 1-based. Index 0 shows 1.
      position_->setText(QString::number(*index + 1));
      showLayer(layers_[*index]);
      break;
    }
    case EditorMode::DeleteAtPoint: {
      editorHole_ = ctx_.currentHole;
      loadWorkingSet();
      const auto index = layerAtPoint(layers_, ctx_.pick);
      if (!index) return false;
      const LayerRecord& layer = layers_[*index];
      // The chart is redrawn only when the layer was actually deleted. Either way start returns
      // false, so exec is never run for this mode.
      if (deleteLayerAsked(*ctx_.project, *ctx_.prompt, layer.id) && ctx_.redrawChart)
        ctx_.redrawChart();
      return false;
    }
    case EditorMode::EditFromList: {
      const auto layer = loadLayer(*ctx_.project, listId);
      if (!layer) return false;
      // The working set is just this one layer, which is why the position is 1 and the spinner is
      // off. The hole comes from the record, not from the log.
      layers_ = {*layer};
      editorHole_ = layer->孔号;
      setWindowTitle(QStringLiteral("编辑分层"));
      confirm_->setText(QStringLiteral("确 定"));
      spinner_->setEnabled(false);
      position_->setText(QStringLiteral("1"));
      showLayer(*layer);
      break;
    }
  }
  depth_->setFocus();
  // Selected so that typing replaces the shown depth.
  depth_->selectAll();
  return true;
}

void LayerEditor::showLayer(const LayerRecord& layer) {
  // Remembered so that confirm saves over this layer.
  currentId_ = layer.id;
  depth_->setText(qs(fixed(layer.层底深度, 2)));
  number_->setText(qs(layer.层号));
  recovery_->setText(qs(layer.采取率));
  type_->setEditText(qs(layer.风化程度));
  {
    // Blocked so that filling the box is not taken as an edit.
    const QSignalBlocker block(description_);
    description_->setPlainText(qs(shownDescription(layer.描述)));
  }
  // Matching the shown text means leaving the box unchanged keeps the stored pattern instead of
  // deriving a new one.
  ruleDescription_ = description_->toPlainText();
  currentPattern_ = layer.岩性花纹;
  showPattern(currentPattern_);
}

void LayerEditor::showPattern(const std::string& name) {
  // Cleared first so that an empty name or an unreadable image leaves a blank preview rather than
  // the previous picture. The tooltip still names the pattern.
  preview_->clear();
  preview_->setToolTip(qs(name));
  if (name.empty() || !ctx_.patterns) return;
  const Bytes bytes = ctx_.patterns->patternImage(name);
  QImage image;
  if (bytes.empty() ||
      !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
    return;
  preview_->setPixmap(QPixmap::fromImage(
      image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void LayerEditor::applyDescriptionRule() {
  // Passing through the box without changing the description keeps the pattern, so that
  // a pattern picked by hand is not lost to a tab key.
  const QString description = description_->toPlainText();
  if (description == ruleDescription_) return;
  ruleDescription_ = description;
  const std::string head = descriptionHeadOf(ss(description));
  const std::vector<std::string> names =
      ctx_.patterns ? ctx_.patterns->patternNames() : std::vector<std::string>{};
  currentPattern_ = patternNameFor(head, names);
  showPattern(currentPattern_);
  // The type changes only when the head yields a keyword with a matching item. Otherwise the type
  // already chosen stays.
  if (const auto item = layerTypeItemFor(layerTypeKeywordOf(head))) {
    type_->setCurrentIndex(type_->findText(qs(*item)));
    // The edit text is set as well, so the item shows even when findText returns -1.
    type_->setEditText(qs(*item));
  }
}

void LayerEditor::applyPickedPattern(const std::string& name) {
  currentPattern_ = name;
  showPattern(name);
  // Set directly, since a pick does not go through any typed signal.
  modified_ = true;
}

void LayerEditor::openPicker() {
  if (!ctx_.pickPattern) return;
  // nullopt means the picker was closed without a pick; the current pattern stays.
  if (const auto picked = ctx_.pickPattern(this, currentPattern_)) applyPickedPattern(*picked);
}

bool LayerEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == patternButton_ || watched == preview_) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      openPicker();
      // Consumed, so the event is not passed on.
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        openPicker();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool LayerEditor::confirm() {
  LayerInput input;
  input.层号 = ss(number_->text());
  input.depthText = ss(depth_->text());
  input.描述 = ss(description_->toPlainText());
  input.采取率 = ss(recovery_->text());
  // The pattern the preview shows is the one stored.
  input.岩性花纹 = currentPattern_;
  input.风化程度 = ss(type_->currentText());
  // Add saves a new record with id 0; the other modes save over the layer shown.
  const std::int64_t id = mode_ == EditorMode::Add ? 0 : currentId_;
  // On a refused save the window stays open with the edits and modified_ unchanged.
  if (!saveLayer(*ctx_.project, *ctx_.prompt, editorHole_, id, input)) return false;
  modified_ = false;
  switch (mode_) {
    case EditorMode::Add:
      if (ctx_.redrawChart) ctx_.redrawChart();
      loadWorkingSet();
      // Reloaded first so the position counts the new layer: after adding to 3 layers the position
      // shows 5.
      clearForNextLayer();
      depth_->setFocus();
      break;
    default:
      finishEdit(this, ctx_, mode_);
      break;
  }
  return true;
}

void LayerEditor::reject() {
  if (modified_ && !settleEdits(*ctx_.prompt, [this] { return confirm(); })) return;
  // In the edit modes a save made from the question has already closed the window through
  // finishEdit. Rejecting is skipped then, so the accepted result stands.
  if (isVisible()) QDialog::reject();
}

void LayerEditor::clearForNextLayer() {
  depth_->clear();
  number_->clear();
  recovery_->clear();
  {
    const QSignalBlocker block(description_);
    description_->clear();
  }
  ruleDescription_.clear();
  // Back to the first type item, as for a new layer.
  type_->setCurrentIndex(0);
  type_->setEditText(type_->itemText(0));
  currentPattern_.clear();
  showPattern({});
  position_->setText(QString::number(layers_.size() + 1));
  modified_ = false;
}

void LayerEditor::stepLayer(int delta) {
  // Only the layers loaded for the hole on the log can be stepped through.
  if (mode_ != EditorMode::EditAtPoint || layers_.empty()) return;
  if (modified_) {
    const Answer answer =
        ctx_.prompt->ask(editor_text::kAskLayerModified, Buttons::YesNoCancel, Icon::None);
    if (answer == Answer::Cancel) return;
    modified_ = false;
    // In EditAtPoint a successful save closes the window through finishEdit, so there is nothing
    // left to step to.
    if (answer == Answer::Yes && confirm()) return;
  }
  const int position = stepPosition(position_, delta, static_cast<int>(layers_.size()));
  // stepPosition gives a 1-based position, hence the -1 to index layers_.
  showLayer(layers_[static_cast<std::size_t>(position - 1)]);
}

}  // namespace corvane
