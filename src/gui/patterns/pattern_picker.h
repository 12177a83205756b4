#pragma once
// "岩土花纹": the grid of every pattern of the library, from which the layer editor picks
// one by double click.
#include <QDialog>
#include <QImage>
#include <optional>
#include <string>
#include <vector>

class QScrollBar;

namespace corvane {

class PatternLibrary;

class PatternPickerCanvas : public QWidget {
  Q_OBJECT
 public:
  PatternPickerCanvas(std::vector<QImage> images, std::vector<std::string> names, QWidget* parent);
  int cellCount() const { return static_cast<int>(names_.size()); }
  // 1-based cell with the blue frame; 0 for none.
  int framedCell() const { return framed_; }
  const std::vector<int>& earlierFrames() const { return earlier_; }
  void frameCell(int index);
  std::string nameOf(int index) const;

 signals:
  void cellDoubleClicked(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  std::vector<QImage> images_;
  std::vector<std::string> names_;
  int framed_ = 0;
  std::vector<int> earlier_;
};

class PatternPicker : public QDialog {
  Q_OBJECT
 public:
  PatternPicker(const PatternLibrary& library, const std::string& current, QWidget* parent = nullptr);

  // The modal picker over the layer editor: the picked name, or nothing when it was
  // closed without a pick.
  static std::optional<std::string> openPatternPicker(const PatternLibrary& library,
                                                      const std::string& current,
                                                      QWidget* parent = nullptr);

  const std::optional<std::string>& pickedName() const { return picked_; }
  PatternPickerCanvas* canvas() const { return canvas_; }
  QScrollBar* scrollBar() const { return scrollBar_; }
  void setScrollPosition(int position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void pick(int index);
  void applyScroll(int position);

  PatternPickerCanvas* canvas_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  std::optional<std::string> picked_;
  int wheelRest_ = 0;
};

}  // namespace corvane
