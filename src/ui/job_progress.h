#pragma once
// The progress window of a long job (an import): window-modal over the window the job runs
// for, shown once the job has run long enough to notice.
//
// Its showing is driven by the job's own steps and by nothing else (no timer of its own):
// while the job waits for the user in a message, the window cannot come up over that
// message and block it. A message asked while the window shows stands above it, because
// message boxes take the topmost modal window as their parent. Its "停止" button acts on a
// click or the space bar, never on an Enter meant for a message. The window is gone once
// the job reports its last step, so the job's closing message stands alone.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

class JobProgress : public QDialog {
  Q_OBJECT
 public:
  // The window shows from the first step taken this long after the job began.
  static constexpr int kShowAfterMs = 500;

  JobProgress(QWidget* over, const QString& title, const QString& label,
              const QString& stopText = QStringLiteral("停止"));

  // The job's progress callback: done of total steps. False once the user stopped it.
  // done == total closes the window.
  bool step(int done, int total);
  bool stopped() const { return stopped_; }
  QPushButton* stopButton() const { return stop_; }
  QProgressBar* bar() const { return bar_; }

  // Esc and the close button stop the job as "停止" does.
  void reject() override;

 private:
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* stop_ = nullptr;
  QElapsedTimer clock_;
  bool stopped_ = false;
  bool finished_ = false;
};

}  // namespace corvane
