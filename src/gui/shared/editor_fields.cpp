/*
 * Gives the editor windows their shared field behaviour through event filters that are parented to
 * the field they watch, so each filter is deleted with its widget. FieldWatcher selects the whole
 * text on focus and calls a leave callback when the focus really goes. EnterWatcher consumes
 * Return and Enter to run an action. The rest builds the confirm and cancel buttons, their
 * layouts, the read-only position box and the up/down spinner, whose stepped signal callers pass
 * to stepPosition to move that box within 1..count.
 */
#include "gui/shared/editor_fields.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/prompt.h"

namespace corvane {
namespace {

class FieldWatcher : public QObject {
 public:
  FieldWatcher(QWidget* field, std::function<void()> onLeave)
      : QObject(field), onLeave_(std::move(onLeave)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, watched, [watched] {
        // Both casts are tried because the filter may sit on either kind of text field; on any
        // other widget the focus selects nothing.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) edit->selectAll();
        if (auto* text = qobject_cast<QPlainTextEdit*>(watched)) text->selectAll();
      });
    } else if (event->type() == QEvent::FocusOut && onLeave_) {
      // A context menu or another window taking the focus is not leaving the field.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) onLeave_();
    }
    // Always false: the field still receives its own focus events, and the filter only observes
    // them.
    return false;
  }

 private:
  std::function<void()> onLeave_;
};

class EnterWatcher : public QObject {
 public:
  EnterWatcher(QWidget* field, std::function<void()> action)
      : QObject(field), action_(std::move(action)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    // Only presses are looked at; key releases and every other event pass through untouched.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    action_();
    // Returning true stops the press here, so neither the field nor the dialog handles that Enter
    // as well.
    return true;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void onEnter(QWidget* field, std::function<void()> action) {
  // If this is called twice on one field, there are two filters. The one installed later sees the
  // key first and consumes it, so only the later action runs.
  field->installEventFilter(new EnterWatcher(field, std::move(action)));
}

void showFromStart(QLineEdit* box) {
  box->setToolTip(box->text());
  // textChanged also fires for setText from code, so the tooltip stays equal to the text however
  // the text was set.
  QObject::connect(box, &QLineEdit::textChanged, box, &QLineEdit::setToolTip);
}

void setTextFromStart(QLineEdit* box, const QString& text) {
  box->setText(text);
  // setText leaves the cursor at the end, which scrolls a long text to its tail; moving the cursor
  // to 0 brings the start back into view.
  box->setCursorPosition(0);
}

void watchEdits(QWidget* window, std::function<void()> edited) {
  for (QLineEdit* edit : window->findChildren<QLineEdit*>())
    QObject::connect(edit, &QLineEdit::textEdited, window, [edited] { edited(); });
  // QPlainTextEdit has no signal that fires only on user edits, so its textChanged counts only
  // while it has the focus, which text set from code usually lacks.
  for (QPlainTextEdit* text : window->findChildren<QPlainTextEdit*>())
    QObject::connect(text, &QPlainTextEdit::textChanged, window, [text, edited] {
      if (text->hasFocus()) edited();
    });
  // activated fires only for a choice the user makes, not for setCurrentIndex from code.
  for (QComboBox* box : window->findChildren<QComboBox*>())
    QObject::connect(box, &QComboBox::activated, window, [edited] { edited(); });
}

bool settleEdits(Prompt& prompt, const std::function<bool()>& save) {
  // Any answer other than Yes or No, such as Cancel or closing the question box, returns false.
  switch (prompt.ask(kAskSaveEdits, Buttons::YesNoCancel, Icon::Question)) {
    case Answer::Yes: return save();
    case Answer::No: return true;
    default: return false;
  }
}

void watchField(QWidget* field, std::function<void()> onLeave) {
  field->installEventFilter(new FieldWatcher(field, std::move(onLeave)));
}

// Two 18x12 arrow buttons, stacked with no margin or spacing, so the spinner is 24 pixels tall.
UpDownSpinner::UpDownSpinner(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setObjectName("up");
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setObjectName("down");
  down_->setArrowType(Qt::DownArrow);
  for (auto* b : {up_, down_}) {
    b->setFixedSize(18, 12);
    // NoFocus keeps the focus in the field being edited when an arrow is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] { emit stepped(1); });
  connect(down_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

EditorButtons makeEditorButtons(QDialog* dialog, std::function<void()> onConfirm) {
  EditorButtons b{new QPushButton(QStringLiteral("确 定"), dialog),
                  new QPushButton(QStringLiteral("取 消"), dialog)};
  b.confirm->setObjectName("AN1");
  b.cancel->setObjectName("AN2");
  for (auto* button : {b.confirm, b.cancel}) {
    // Auto-default lets Enter press whichever of the two holds the focus. With no default button,
    // Enter pressed elsewhere in the dialog presses neither.
    button->setAutoDefault(true);
    button->setDefault(false);
  }
  // The confirm button does not close the dialog itself; closing it is up to onConfirm.
  QObject::connect(b.confirm, &QPushButton::clicked, dialog, std::move(onConfirm));
  QObject::connect(b.cancel, &QPushButton::clicked, dialog,
                   [dialog] { dialog->done(QDialog::Rejected); });
  return b;
}

void addButtons(QBoxLayout* layout, const EditorButtons& buttons) {
  layout->addStretch();
  layout->addWidget(buttons.confirm);
  layout->addWidget(buttons.cancel);
}

void layOutGroupsAndButtons(QDialog* dialog, QWidget* left, QWidget* right,
                            const EditorButtons& buttons) {
  auto* groups = new QHBoxLayout;
  groups->addWidget(left);
  groups->addWidget(right);
  auto* row = new QHBoxLayout;
  addButtons(row, buttons);
  // Built with the dialog, this layout becomes the dialog's layout and owns the two row layouts
  // added to it.
  auto* main = new QVBoxLayout(dialog);
  main->addLayout(groups);
  main->addLayout(row);
}

QLineEdit* makePositionField(QWidget* parent, const char* objectName) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::NoFocus);
  return field;
}

// Example with count 5: "5" with delta +1 stays 5, and "1" with delta -1 stays 1. A text that is
// not a number reads as 0 and ends at 1 after the clamp. std::clamp requires count of at least 1.
int stepPosition(QLineEdit* position, int delta, int count) {
  int p = position->text().toInt();
  if (delta > 0 && p < count) ++p;
  if (delta < 0 && p >= 2) --p;
  p = std::clamp(p, 1, count);
  position->setText(QString::number(p));
  return p;
}

}  // namespace corvane
