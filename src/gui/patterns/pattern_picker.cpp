/*
 * PatternPickerCanvas draws one picture per library entry in a grid whose cell positions come from
 * the picker layout functions; cells are numbered from 1, and 0 means none. A click frames a cell
 * in blue and the earlier framed cells are drawn in grey. A double click emits cellDoubleClicked.
 * PatternPicker moves the canvas vertically as its scroll bar changes and routes wheel events over
 * the bar or canvas to that bar. A double click, or Enter with a framed cell, stores the cell's
 * name in picked_ and accepts; openPatternPicker runs the dialog modally and returns picked_.
 */
#include "gui/patterns/pattern_picker.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "gui/patterns/pattern_image.h"
#include "patterns/pattern_library.h"
#include "patterns/picker_layout.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

QRect cellRect(int index) {
  const picker::Point o = picker::cellOrigin(index);
  return QRect(o.x, o.y, picker::kCell, picker::kCell);
}

void drawFrame(QPainter& p, int index, const QColor& colour) {
  p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
  for (const picker::Line& l : picker::frameLines(picker::cellOrigin(index)))
    p.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
}

}  // namespace

PatternPickerCanvas::PatternPickerCanvas(std::vector<QImage> images, std::vector<std::string> names,
                                         QWidget* parent)
    : QWidget(parent), images_(std::move(images)), names_(std::move(names)) {
  setObjectName(QStringLiteral("HB"));
  // paintEvent fills its whole rect itself, so Qt need not clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  resize(picker::kCanvasWidth, picker::canvasHeight(cellCount()));
}

std::string PatternPickerCanvas::nameOf(int index) const {
  // Indexes outside 1..cellCount give an empty name.
  return index >= 1 && index <= cellCount() ? names_[static_cast<std::size_t>(index - 1)] : std::string();
}

void PatternPickerCanvas::frameCell(int index) {
  if (index < 1 || index > cellCount()) return;
  // earlier_ gains the previous cell on each change of frame and may repeat cells; framing the
  // already framed cell adds nothing.
  if (framed_ && framed_ != index) earlier_.push_back(framed_);
  framed_ = index;
  update();
}

void PatternPickerCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Drawing order matters: pictures first, then grey frames, then the blue frame on top. An
  // earlier entry equal to the current frame is skipped so that cell stays blue.
  p.fillRect(rect(), palette().window());
  for (int i = 1; i <= cellCount(); ++i) p.drawImage(cellRect(i), images_[static_cast<std::size_t>(i - 1)]);
  // An earlier frame is drawn over in light grey, the current one in blue.
  for (int i : earlier_)
    if (i != framed_) drawFrame(p, i, QColor(192, 192, 192));
  if (framed_) drawFrame(p, framed_, QColor(0, 0, 255));
}

void PatternPickerCanvas::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  // cellAt gives 0 between or outside cells, so clicks there change nothing.
  if (int i = picker::cellAt(pos.x(), pos.y(), cellCount())) frameCell(i);
}

void PatternPickerCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  if (int i = picker::cellAt(pos.x(), pos.y(), cellCount())) emit cellDoubleClicked(i);
}

bool PatternPickerCanvas::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const int i = picker::cellAt(help->pos().x(), help->pos().y(), cellCount());
    if (i) QToolTip::showText(help->globalPos(), qs(nameOf(i)), this, cellRect(i));
    else QToolTip::hideText();
    // The tooltip event is fully handled here; the cell rect passed to showText hides the tip once
    // the mouse leaves that cell.
    return true;
  }
  return QWidget::event(e);
}

PatternPicker::PatternPicker(const PatternLibrary& library, const std::string& current, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("岩土花纹"));
  // The width holds the canvas plus the scroll bar beside it.
  setFixedSize(picker::kCanvasWidth + picker::kScrollBarWidth, picker::kClientHeight);
  setStyleSheet(QStringLiteral(
      "QToolTip { background-color: rgb(255, 255, 191); color: black; border: 1px solid black; }"));

  // Each cell shows its own row's picture, in table order.
  std::vector<QImage> images;
  std::vector<std::string> names;
  for (const PatternEntry& e : library.entries()) {
    images.push_back(patternPicture(library.imageById(e.id), picker::kCell, picker::kCell));
    names.push_back(e.name);
  }
  canvas_ = new PatternPickerCanvas(std::move(images), std::move(names), this);
  canvas_->move(0, 0);
  // The first cell whose name equals current is framed; with no match, no cell is framed.
  for (int i = 1; i <= canvas_->cellCount(); ++i)
    if (canvas_->nameOf(i) == current) {
      canvas_->frameCell(i);
      break;
    }
  connect(canvas_, &PatternPickerCanvas::cellDoubleClicked, this, &PatternPicker::pick);

  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setObjectName(QStringLiteral("ZXGDT"));
  scrollBar_->setGeometry(picker::kCanvasWidth, 0, picker::kScrollBarWidth, picker::kClientHeight);
  // The bar's range is fixed; canvasTop turns a position into the canvas's top for the canvas and
  // window heights.
  scrollBar_->setRange(picker::kScrollMin, picker::kScrollMax);
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(10);
  connect(scrollBar_, &QScrollBar::valueChanged, this, &PatternPicker::applyScroll);
  scrollBar_->installEventFilter(this);
  canvas_->installEventFilter(this);
  // Focus on the bar lets the arrow and page keys scroll from the start.
  scrollBar_->setFocus();
}

std::optional<std::string> PatternPicker::openPatternPicker(const PatternLibrary& library,
                                                            const std::string& current, QWidget* parent) {
  PatternPicker picker(library, current, parent);
  picker.exec();
  return picker.pickedName();
}

void PatternPicker::setScrollPosition(int position) {
  scrollBar_->setValue(position);
  // setValue emits valueChanged only when the value changes, so applyScroll is called directly to
  // place the canvas even at the current position.
  applyScroll(scrollBar_->value());
}

void PatternPicker::applyScroll(int position) {
  canvas_->move(0, picker::canvasTop(position, canvas_->height(), height()));
}

void PatternPicker::pick(int index) {
  picked_ = canvas_->nameOf(index);
  accept();
}

bool PatternPicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && (watched == scrollBar_ || watched == canvas_)) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // A notch is 120; finer wheels add up until they make one.
    wheelRest_ += wheel->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches) scrollBar_->setValue(picker::wheelPosition(scrollBar_->value(), notches));
    // Consumed, so the bar does not also scroll on its own.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void PatternPicker::keyPressEvent(QKeyEvent* e) {
  // Enter picks the framed cell, as a double click would.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && canvas_->framedCell()) {
    pick(canvas_->framedCell());
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace corvane
