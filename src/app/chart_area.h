#pragma once
// The chart view: the base canvas 底板 with the page canvas HB (840 x 1188 page units,
// white) and the scroll bar ZXGDT at its right edge. The header boxes of the page are edit
// boxes placed on HB.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/chart_canvas.h"

class QScrollBar;

namespace corvane {

class StrengthView;

// An edit box on the page: selects all on focus, has no context menu, and reports when it
// is left so its value can be checked and written.
class HeaderBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit HeaderBox(QWidget* parent);
  // Checks and writes the typed value now (when it was edited since the last commit).
  void commit();

 signals:
  void left(HeaderBox* box);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool committing_ = false;
};

// HB: the log page canvas with the header edit boxes on it, shown at the view's zoom.
class PageCanvas : public ChartCanvas {
  Q_OBJECT
 public:
  explicit PageCanvas(QWidget* parent);

  HeaderBox* box(const std::string& name) const;
  QLineEdit* anyBox(const std::string& name) const;
  const std::map<std::string, QLineEdit*>& boxes() const { return boxes_; }
  double zoom() const { return zoom_; }
  void setZoom(double zoom);

 signals:
  // Right button released or double click, at a place in page units.
  void picked(QPointF pagePosition, QPoint globalPosition);
  void leftPressed();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void placeBoxes();

  std::map<std::string, QLineEdit*> boxes_;
  double zoom_ = 1.0;
};

// 底板
class ChartArea : public QWidget {
  Q_OBJECT
 public:
  explicit ChartArea(QWidget* parent);

  PageCanvas* page() const { return page_; }
  // HB2, the strength statistics over the page; hidden unless shown.
  StrengthView* strengthView() const { return strength_; }
  void showStrengthView(bool show);
  bool strengthViewShown() const;
  QScrollBar* scrollBar() const { return scroll_; }
  // Shown only while a zoomed page is wider than the view.
  QScrollBar* horizontalBar() const { return hscroll_; }
  // Keyboard focus to the scroll bar and the page back at the bar's position.
  void focusScrollBar();
  void setZoom(double zoom);
  double zoom() const;
  // Moves the page to where the scroll position and the window size put it.
  void placePage();

 signals:
  void zoomRequested(int steps);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool wheel(QWheelEvent* e);

  PageCanvas* page_;
  StrengthView* strength_;
  QScrollBar* scroll_;
  QScrollBar* hscroll_;
  int wheelRemainder_ = 0;
};

}  // namespace corvane
