#pragma once
// The window "工程概况": the one row of 工程概况表 as a form of 23 boxes laid out like the
// printed overview table. Nothing is written while it is open; closing it asks whether to
// save when a box was changed.
#include <QLineEdit>
#include <QWidget>
#include <vector>

namespace corvane {

class ProjectDatabase;

class OverviewWindow : public QWidget {
  Q_OBJECT
 public:
  OverviewWindow(ProjectDatabase& project, QWidget* parent = nullptr);

  // Box P1 ... P23 by its number.
  QLineEdit* box(int number) const { return boxes_.at(number - 1); }
  bool changed() const { return changed_; }
  // A box was changed, or the box being typed in differs from what it had.
  bool hasUnsavedEdits() const {
    return changed_ || (focused_ && focused_->text() != textOnFocus_);
  }
  // Reads the row into the boxes; clears the changed flag.
  void load();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The box being left: its text against the text it had when it got the focus.
  void noteLeft(QLineEdit* box);

  ProjectDatabase& project_;
  std::vector<QLineEdit*> boxes_;
  QLineEdit* sink_ = nullptr;  // PJ1, takes the focus when the window closes
  QLineEdit* focused_ = nullptr;
  QString textOnFocus_;
  bool changed_ = false;
};

}  // namespace corvane
