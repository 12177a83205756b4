#pragma once
// "增加新孔": the user types the number of the hole to add.
#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace corvane {

class AddHoleDialog : public QDialog {
  Q_OBJECT
 public:
  // accept gets the number as typed and returns true when the hole was added (the window
  // then closes); it shows its own messages otherwise.
  AddHoleDialog(QWidget* parent, std::function<bool(const std::string&)> accept);

  QLineEdit* numberBox() const { return number_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void confirm();

  std::function<bool(const std::string&)> accept_;
  QLineEdit* number_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace corvane
