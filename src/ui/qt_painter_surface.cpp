#include "ui/qt_painter_surface.h"

#include <QFontDatabase>
#include <QPolygon>

#include "ui/qt_image_codec.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

// Text is laid out at this many font pixels per page unit and scaled down, so that
// fractional sizes (10 points is 13.3 units) keep their size at every zoom.
constexpr double kTextScale = 16.0;
const char* const kSong = "宋体";
constexpr double kBaseline = 0.86;

}  // namespace

void installSongFontSubstitution() {
  QStringList faces;
  const QStringList all = QFontDatabase::families();
  for (const char* f : {"Noto Serif CJK SC", "Noto Serif SC", "AR PL UMing CN", "Source Han Serif SC"})
    if (all.contains(QString::fromUtf8(f))) faces << QString::fromUtf8(f);
  for (const QString& f : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
    if (!faces.contains(f) && f.contains(QStringLiteral("Serif"), Qt::CaseInsensitive)) faces << f;
  for (const QString& f : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
    if (!faces.contains(f)) faces << f;
  if (!faces.isEmpty()) {
    QFont::removeSubstitutions(QString::fromUtf8(kSong));
    QFont::insertSubstitutions(QString::fromUtf8(kSong), faces);
    QFont::removeSubstitutions(QStringLiteral("SimSun"));
    QFont::insertSubstitutions(QStringLiteral("SimSun"), faces);
  }
}

QtPainterSurface::QtPainterSurface(QPainter& painter) : painter_(painter) {
  installSongFontSubstitution();
  font_.setFamily(QString::fromUtf8(kSong));
  font_.setStyleHint(QFont::Serif);
  setFont(9, false);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  applyPen();
  painter_.setBrush(brush_);
}

void QtPainterSurface::fitPage(QPainter& painter, double widthPx, double heightPx) {
  painter.resetTransform();
  painter.scale(widthPx / 840.0, heightPx / 1188.0);
}

void QtPainterSurface::applyPen() {
  QPen pen(Qt::black);
  // The thinnest line is one page unit (one screen pixel), the frame lines two.
  pen.setWidthF(penWidth_ <= 0 ? 1.0 : penWidth_);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.setPen(pen);
}

void QtPainterSurface::setPenWidth(int width) {
  penWidth_ = width;
  applyPen();
}

void QtPainterSurface::setBrushColor(BrushColor color) {
  brush_ = color == BrushColor::Black ? QColor(Qt::black) : QColor(Qt::white);
  painter_.setBrush(brush_);
}

void QtPainterSurface::setFontUnits(double units, bool bold) {
  fontUnits_ = units;
  font_.setPixelSize(std::max(1, static_cast<int>(units * kTextScale + 0.5)));
  font_.setBold(bold);
}

// A point is 4/3 of a page unit, as on the screen page where one unit is one pixel.
void QtPainterSurface::setFont(int pointSize, bool bold) { setFontUnits(pointSize * 4.0 / 3.0, bold); }

void QtPainterSurface::setFontHeight(int height, bool bold) { setFontUnits(height, bold); }

void QtPainterSurface::clear(int x, int y, int w, int h) {
  painter_.fillRect(QRect(x, y, w, h), Qt::white);
}

void QtPainterSurface::drawLine(int x1, int y1, int x2, int y2) {
  painter_.drawLine(QPoint(x1, y1), QPoint(x2, y2));
}

void QtPainterSurface::drawRectangle(int x1, int y1, int x2, int y2) {
  painter_.drawRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                          QSize(std::abs(x2 - x1), std::abs(y2 - y1))));
}

void QtPainterSurface::fillRectangle(int x1, int y1, int x2, int y2) {
  painter_.fillRect(QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)),
                    brush_);
}

void QtPainterSurface::drawPolygon(const std::vector<SurfacePoint>& points) {
  QPolygon poly;
  for (const auto& p : points) poly << QPoint(p.x, p.y);
  painter_.drawPolygon(poly);
}

void QtPainterSurface::writeAt(int x, int y, const std::string& text) {
  if (text.empty()) return;
  painter_.save();
  painter_.translate(x, y);
  painter_.scale(1.0 / kTextScale, 1.0 / kTextScale);
  painter_.setFont(font_);
  painter_.setPen(Qt::black);
  // The page places a text by the top of its character cell, one em high with the
  // baseline at 86 % as in the Song face the page was laid out for; the substitute face
  // has taller ascent and line gap, so its own top would sit the text too low.
  painter_.drawText(QPointF(0, kBaseline * fontUnits_ * kTextScale), qs(text));
  painter_.restore();
}

void QtPainterSurface::drawImage(const Image& image, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const QRect target(x, y, w, h);
  // Opaque: transparent pixels show white, never what lay below.
  painter_.fillRect(target, Qt::white);
  const QImage img = toQImage(image);
  if (!img.isNull()) painter_.drawImage(target, img);
}

void QtPainterSurface::copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x,
                                       int y) {
  if (w <= 0 || h <= 0) return;
  painter_.fillRect(QRect(x, y, w, h), Qt::white);
  const QImage img = toQImage(image);
  if (img.isNull()) return;
  const QRect source = QRect(sx, sy, w, h).intersected(img.rect());
  if (source.isEmpty()) return;
  painter_.drawImage(QRect(x + source.x() - sx, y + source.y() - sy, source.width(), source.height()),
                     img, source);
}

}  // namespace corvane
