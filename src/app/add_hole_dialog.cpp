/*
 * A modal dialog asks for a hole number and passes the typed text to the callback given at
 * construction. OK runs confirm, which closes the dialog with accept only when the callback
 * returns true. Otherwise the number box gets focus with its text selected, so the user can type
 * again. Cancel rejects.
 */
#include "app/add_hole_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace corvane {

AddHoleDialog::AddHoleDialog(QWidget* parent, std::function<bool(const std::string&)> accept)
    : QDialog(parent), accept_(std::move(accept)) {
  setWindowTitle(QString::fromUtf8("增加新孔"));
  setModal(true);
  auto* label = new QLabel(QString::fromUtf8("请输入孔号："), this);
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("XK"));
  label->setBuddy(number_);
  ok_ = new QPushButton(QString::fromUtf8("确定"), this);
  cancel_ = new QPushButton(QString::fromUtf8("取消"), this);
  ok_->setDefault(true);
  // Enter on a focused button presses that button, not the default one.
  ok_->setAutoDefault(true);
  cancel_->setAutoDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(number_);
  layout->addLayout(buttons);
  setMinimumWidth(280);

  connect(ok_, &QPushButton::clicked, this, &AddHoleDialog::confirm);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  number_->setFocus();
}

void AddHoleDialog::confirm() {
  // An empty callback counts as a refusal, so OK then never closes the dialog.
  if (accept_ && accept_(ss(number_->text()))) {
    accept();
    return;
  }
  number_->setFocus();
  number_->selectAll();
}

}  // namespace corvane
