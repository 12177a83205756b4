#include "ui/job_progress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

JobProgress::JobProgress(QWidget* over, const QString& title, const QString& label,
                         const QString& stopText)
    : QDialog(over) {
  setObjectName(QStringLiteral("JobProgress"));
  setWindowTitle(title);
  setWindowModality(Qt::WindowModal);
  label_ = new QLabel(label, this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 1);
  bar_->setValue(0);
  stop_ = new QPushButton(stopText, this);
  stop_->setObjectName(QStringLiteral("stop"));
  // An Enter meant for a message that has just closed must not stop the job.
  stop_->setAutoDefault(false);
  stop_->setDefault(false);
  connect(stop_, &QPushButton::clicked, this, [this] { stopped_ = true; });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(stop_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  setMinimumWidth(320);
  clock_.start();
}

bool JobProgress::step(int done, int total) {
  if (finished_) return !stopped_;
  if (total > 0 && done >= total) {
    finished_ = true;
    hide();
    return !stopped_;
  }
  bar_->setRange(0, std::max(1, total));
  bar_->setValue(std::max(0, done));
  if (!isVisible() && clock_.elapsed() >= kShowAfterMs) {
    if (QWidget* p = parentWidget()) {
      adjustSize();
      move(p->window()->geometry().center() - rect().center());
    }
    show();
    raise();
  }
  // The stop button and the window's repaint need the events of the moment; while the
  // window is hidden nothing blocks the other windows, so nothing is handled then.
  if (isVisible()) QApplication::processEvents();
  return !stopped_;
}

void JobProgress::reject() { stopped_ = true; }

}  // namespace corvane
