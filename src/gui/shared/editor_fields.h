#pragma once
// Field behaviours shared by the editor windows: an edit box that selects its whole text
// when it receives the focus and reports when it is left, and the small up/down spinner
// beside a position box; the confirm and cancel buttons and how the editors are laid out.
#include <QLineEdit>
#include <QWidget>
#include <functional>


class QBoxLayout;
namespace corvane { class Prompt; }
class QDialog;
class QPushButton;
class QToolButton;

namespace corvane {

// A box whose text may be longer than the box: shown from its start (not scrolled to its
// end, where the cursor of a new text stands), with the whole text as its tooltip, which
// follows the text as it changes.
void showFromStart(QLineEdit* box);
void setTextFromStart(QLineEdit* box, const QString& text);

// Selects the whole text on focus; calls onLeave (if any) when the focus goes.
void watchField(QWidget* field, std::function<void()> onLeave = {});

// Enter in the field runs the action and goes no further (the dialog's buttons do not see
// it, so one key press confirms once).
void onEnter(QWidget* field, std::function<void()> action);

// Calls edited whenever the user types in, or picks from, a field of the window (a text
// the program sets does not count). Called once the window's fields exist.
void watchEdits(QWidget* window, std::function<void()> edited);

// The question before unsaved edits of an editor would be lost (closing it with its close
// button or Esc, stepping to another record, emptying the fields).
inline constexpr const char* kAskSaveEdits = "是否保存？";

// Asks kAskSaveEdits with Yes / No / Cancel. Yes runs save. True when the step may go on
// (saved, or the edits given up); false when the user cancelled or the save was refused,
// and the editor stays as it is.
bool settleEdits(Prompt& prompt, const std::function<bool()>& save);

// The confirm ("确 定", AN1) and cancel ("取 消", AN2) buttons of an editor. Enter acts on
// the focused button only (the fields handle it themselves); confirm runs onConfirm,
// cancel closes the dialog without asking: the user chose to drop what was typed.
struct EditorButtons {
  QPushButton* confirm;
  QPushButton* cancel;
};
EditorButtons makeEditorButtons(QDialog* dialog, std::function<void()> onConfirm);

// The buttons at the end of the layout, after a stretch.
void addButtons(QBoxLayout* layout, const EditorButtons& buttons);

// Two groups side by side above a row of the buttons, pushed to the right.
void layOutGroupsAndButtons(QDialog* dialog, QWidget* left, QWidget* right,
                            const EditorButtons& buttons);

// The box showing the record's position in the hole: only the spinner beside it moves it.
QLineEdit* makePositionField(QWidget* parent, const char* objectName);

// Moves the position box one record up or down within 1..count; the new position.
int stepPosition(QLineEdit* position, int delta, int count);

class UpDownSpinner : public QWidget {
  Q_OBJECT
 public:
  explicit UpDownSpinner(QWidget* parent = nullptr);
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 signals:
  void stepped(int delta);

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace corvane
