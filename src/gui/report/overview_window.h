#pragma once
// The window "工程概况": the one row of 工程概况表 as a form of 23 boxes laid out like the
// printed overview table. Nothing is written while it is open; closing it asks whether to
// save when a box was changed.
#include <QWidget>
#include <vector>

class QLineEdit;

namespace corvane {

class ProjectDatabase;

class OverviewWindow : public QWidget {
  Q_OBJECT
 public:
  OverviewWindow(ProjectDatabase& project, QWidget* parent = nullptr);

  // Box P1 ... P23 by its number.
  QLineEdit* box(int number) const { return boxes_.at(number - 1); }
  bool changed() const { return changed_; }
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
