#include "app/chart_area.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "chart/chart_layout.h"
#include "chart/view_geometry.h"
#include "gui/report/strength_view.h"
#include "ui/qt_text.h"

namespace corvane {

// ---------------------------------------------------------------------------------------
// HeaderBox

HeaderBox::HeaderBox(QWidget* parent) : QLineEdit(parent) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setFrame(false);
  setTextMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
}

void HeaderBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // Deferred: the mouse press that gave the focus would otherwise place the cursor and
  // undo the selection.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus()) selectAll();
  });
}

void HeaderBox::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  setCursorPosition(0);
  // A message box or a menu takes the focus only for a moment; it comes back here.
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  commit();
}

void HeaderBox::commit() {
  if (committing_ || !isModified()) return;
  committing_ = true;
  setModified(false);
  emit left(this);
  committing_ = false;
}

// ---------------------------------------------------------------------------------------
// PageCanvas

namespace {
Qt::Alignment alignmentOf(const TextBox& box) {
  switch (box.align) {
    case BoxAlign::Centre: return Qt::AlignHCenter;
    case BoxAlign::Right: return Qt::AlignRight;
    case BoxAlign::Left: break;
  }
  return Qt::AlignLeft;
}
}  // namespace

PageCanvas::PageCanvas(QWidget* parent) : ChartCanvas(parent) {
  setObjectName(QStringLiteral("HB"));
  for (const TextBox& p : headerBoxes()) {
    if (p.kind != BoxKind::Value) continue;
    QLineEdit* box = p.editable ? new HeaderBox(this) : new QLineEdit(this);
    box->setObjectName(qs(p.name));
    box->setAlignment(alignmentOf(p) | Qt::AlignVCenter);
    if (!p.editable) {
      box->setReadOnly(true);
      box->setFrame(false);
      box->setFocusPolicy(Qt::NoFocus);
      box->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // A box not being typed in shows its text from the start, as the page prints it.
    // (setText puts the cursor at the end, and the view follows the cursor.)
    connect(box, &QLineEdit::cursorPositionChanged, box, [box](int, int now) {
      if (now != 0 && !box->hasFocus()) box->setCursorPosition(0);
    });
    boxes_[p.name] = box;
  }
  // Tab goes through the boxes as the page is read: left to right, top to bottom.
  std::vector<const TextBox*> order;
  for (const TextBox& p : headerBoxes())
    if (p.kind == BoxKind::Value && p.editable) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](const TextBox* a, const TextBox* b) {
    return a->y != b->y ? a->y < b->y : a->x < b->x;
  });
  for (std::size_t i = 1; i < order.size(); ++i)
    setTabOrder(boxes_.at(order[i - 1]->name), boxes_.at(order[i]->name));
  setZoom(1.0);
}

HeaderBox* PageCanvas::box(const std::string& name) const {
  return qobject_cast<HeaderBox*>(anyBox(name));
}

QLineEdit* PageCanvas::anyBox(const std::string& name) const {
  auto it = boxes_.find(name);
  return it == boxes_.end() ? nullptr : it->second;
}

void PageCanvas::setZoom(double zoom) {
  zoom_ = zoom;
  setFixedSize(static_cast<int>(std::lround(view::kPageWidth * zoom)),
               static_cast<int>(std::lround(view::kPageHeight * zoom)));
  placeBoxes();
  update();
}

void PageCanvas::placeBoxes() {
  // The face of the log: a Song-style CJK face stands in for 宋体.
  QFont font(QStringLiteral("Noto Serif CJK SC"));
  font.setStyleHint(QFont::Serif);
  for (const TextBox& p : headerBoxes()) {
    if (p.kind != BoxKind::Value) continue;
    QLineEdit* box = boxes_.at(p.name);
    auto z = [this](int v) { return static_cast<int>(std::lround(v * zoom_)); };
    box->setGeometry(z(p.x), z(p.y), std::max(1, z(p.width)), std::max(1, z(p.height)));
    font.setPixelSize(std::max(1, z(p.charHeight)));
    box->setFont(font);
    // The style sheet names the face too: a style sheet is applied again when the box
    // gains or loses the focus, and without a font of its own it would bring back the
    // interface font there.
    box->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0px; margin: 0px; "
                                      "background: white; color: black; "
                                      "font-family: \"%1\"; font-size: %2px; }")
                           .arg(font.family())
                           .arg(font.pixelSize()));
  }
}

void PageCanvas::paintEvent(QPaintEvent* e) {
  if (zoom_ == 1.0) {
    ChartCanvas::paintEvent(e);
    return;
  }
  // Zoom scales the view of the page only; the page keeps its own units.
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(rect(), image());
}

void PageCanvas::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit leftPressed();
  QWidget::mousePressEvent(e);
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton)
    emit picked(e->position() / zoom_, e->globalPosition().toPoint());
  QWidget::mouseReleaseEvent(e);
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
  emit picked(e->position() / zoom_, e->globalPosition().toPoint());
  QWidget::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------------------------------
// ChartArea

ChartArea::ChartArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromUtf8("底板"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(pal);

  page_ = new PageCanvas(this);
  strength_ = new StrengthView(this);
  strength_->hide();
  strength_->installEventFilter(this);
  connect(strength_, &StrengthView::drawn, this, [this] { focusScrollBar(); });
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setObjectName(QStringLiteral("ZXGDT"));
  scroll_->setRange(0, view::kScrollMax);
  scroll_->setSingleStep(view::kScrollArrowStep);
  scroll_->setPageStep(view::kScrollPageStep);
  scroll_->setFocusPolicy(Qt::StrongFocus);
  scroll_->installEventFilter(this);
  hscroll_ = new QScrollBar(Qt::Horizontal, this);
  hscroll_->setFocusPolicy(Qt::NoFocus);
  hscroll_->hide();
  connect(hscroll_, &QScrollBar::valueChanged, this, [this] { placePage(); });
  page_->installEventFilter(this);
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { placePage(); });
  connect(page_, &PageCanvas::leftPressed, this, [this] { focusScrollBar(); });
}

void ChartArea::focusScrollBar() {
  scroll_->setFocus(Qt::OtherFocusReason);
  placePage();
}

double ChartArea::zoom() const { return page_->zoom(); }

void ChartArea::setZoom(double zoom) {
  page_->setZoom(zoom);
  strength_->setZoom(zoom);
  placePage();
}

void ChartArea::showStrengthView(bool show) {
  strength_->setVisible(show);
  if (show) {
    strength_->raise();
    scroll_->raise();
    hscroll_->raise();
  }
  placePage();
}

bool ChartArea::strengthViewShown() const { return strength_->isVisible(); }

void ChartArea::placePage() {
  const int barWidth = scroll_->sizeHint().width();
  scroll_->setGeometry(width() - barWidth, 0, barWidth, height());
  int left = view::pageLeft(width(), barWidth, page_->zoom());
  int visible = height();
  // Wider than the view (enlarged, or a narrow window), the page gets a horizontal bar so
  // that every part of it can be reached; when it fits it keeps its centred place.
  const int room = width() - barWidth;
  const int overflow = page_->width() + 2 * view::kPageMargin - room;
  if (overflow > 0) {
    const int h = hscroll_->sizeHint().height();
    visible -= h;
    hscroll_->setGeometry(0, visible, room, h);
    hscroll_->setRange(0, overflow);
    hscroll_->setPageStep(room);
    hscroll_->setSingleStep(view::kScrollArrowStep);
    hscroll_->show();
    left = view::kPageMargin - hscroll_->value();
  } else {
    hscroll_->hide();
  }
  // HB2 lies over the page, 8 units down and right of it, and scrolls with it; a deep
  // pile makes it reach below the page, and the scroll then travels over all of it.
  constexpr int kStrengthOffset = 8;
  const int content = strength_->isVisible() ? strength_->pageHeight() + kStrengthOffset
                                             : view::kPageHeight;
  page_->move(left, view::pageTop(scroll_->value(), visible, page_->zoom(), content));
  const int offset = static_cast<int>(std::lround(kStrengthOffset * page_->zoom()));
  strength_->move(page_->pos() + QPoint(offset, offset));
  if (hscroll_->isVisible()) hscroll_->raise();
}

void ChartArea::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placePage();
}

void ChartArea::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) focusScrollBar();
  QWidget::mousePressEvent(e);
}

bool ChartArea::wheel(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) emit zoomRequested(steps);
    return true;
  }
  // Fine-grained wheels and touch pads send parts of a notch; whole notches move the page.
  wheelRemainder_ += e->angleDelta().y();
  const int notches = wheelRemainder_ / 120;
  wheelRemainder_ -= notches * 120;
  if (notches != 0) scroll_->setValue(view::scrollAfterWheel(scroll_->value(), notches));
  return true;
}

void ChartArea::wheelEvent(QWheelEvent* e) { wheel(e); }

bool ChartArea::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Wheel && (watched == scroll_ || watched == page_ || watched == strength_))
    return wheel(static_cast<QWheelEvent*>(e));
  return QWidget::eventFilter(watched, e);
}

}  // namespace corvane
