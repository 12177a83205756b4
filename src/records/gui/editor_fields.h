#pragma once
// Field behaviours shared by the record editors: an edit box that selects its whole text
// when it receives the focus and reports when it is left, and the small up/down spinner
// beside a position box.
#include <QLineEdit>
#include <QWidget>
#include <functional>

class QToolButton;

namespace corvane {

// Selects the whole text on focus; calls onLeave (if any) when the focus goes.
void watchField(QWidget* field, std::function<void()> onLeave = {});

// Enter in the field runs the action and goes no further (the dialog's buttons do not see
// it, so one key press confirms once).
void onEnter(QWidget* field, std::function<void()> action);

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
