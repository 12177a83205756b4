#pragma once
// The about window: shown centred over the main window; closes by itself after 8 s or on
// a click.
#include <QWidget>

namespace corvane {

class AboutWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 405;
  static constexpr int kHeight = 283;
  static constexpr int kShowMs = 8000;

  explicit AboutWindow(QWidget* mainWindow);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};

}  // namespace corvane
