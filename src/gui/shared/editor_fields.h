#pragma once
// Field behaviours shared by the editor windows: an edit box that selects its whole text
// when it receives the focus and reports when it is left, and the small up/down spinner
// beside a position box; the confirm and cancel buttons and how the editors are laid out.
#include <QLineEdit>
#include <QWidget>
#include <functional>


class QBoxLayout;
class QDialog;
class QPushButton;
class QToolButton;

namespace corvane {

// Selects the whole text on focus; calls onLeave (if any) when the focus goes.
void watchField(QWidget* field, std::function<void()> onLeave = {});

// Enter in the field runs the action and goes no further (the dialog's buttons do not see
// it, so one key press confirms once).
void onEnter(QWidget* field, std::function<void()> action);

// The confirm ("确 定", AN1) and cancel ("取 消", AN2) buttons of an editor. Enter acts on
// the focused button only (the fields handle it themselves); confirm runs onConfirm,
// cancel rejects the dialog.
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
