#include "ui/qt_painter_surface.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPolygon>
#include <QRawFont>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "chart/chart_layout.h"
#include "ui/qt_image_codec.h"
#include "ui/qt_text.h"

namespace corvane {

namespace {

const char* const kSong = "宋体";

// The core image seen as a QImage without copying; valid while the image lives.
// An opaque picture is handed over as RGB32, which Qt copies without blending.
QImage wrapImage(const Image& image, bool* opaque = nullptr) {
  if (image.empty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return {};
  std::uint32_t alpha = 0xFF000000u;
  for (std::uint32_t p : image.pixels) alpha &= p;
  const bool solid = alpha == 0xFF000000u;
  if (opaque) *opaque = solid;
  return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                image.width * 4, solid ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

// The image as the painter may keep it. A recording engine (the print preview) replays
// its pages after the job and its pictures are gone, so it gets a copy of its own; the
// raster engine uses the pixels at once.
QImage kept(const QPainter& painter, const QImage& img) {
  const QPaintEngine* engine = painter.paintEngine();
  if (img.isNull() || (engine && engine->type() == QPaintEngine::Raster)) return img;
  return img.copy();
}

}  // namespace

// The pictures of a document device. Qt's PDF writer stores a picture once per document
// when it is handed the same QImage again (it keys them by the image's cache key), and
// keeps it lossless only when asked: every distinct picture gets one QImage here for the
// whole job. A picture of pure black and white goes in as one bit a pixel.
class QtPainterSurface::DocumentPictures {
 public:
  enum class Use { Image, Pattern };
  // The same QImage for every picture of the same pixels and use.
  const QImage& get(const Image& image, Use use) {
    const std::string_view bytes(reinterpret_cast<const char*>(image.pixels.data()),
                                 image.pixels.size() * sizeof(std::uint32_t));
    const std::size_t key = std::hash<std::string_view>{}(bytes) ^
                            (static_cast<std::size_t>(image.width) * 31u + (use == Use::Pattern));
    auto [first, last] = entries_.equal_range(key);
    for (auto it = first; it != last; ++it)
      if (same(it->second, image, use)) return it->second.picture;
    Entry e{use, image.width, image.height, {}, convert(image, use)};
    // A picture kept in 32 bits a pixel is its own record of the pixels.
    if (e.picture.depth() != 32) e.pixels = image.pixels;
    return entries_.emplace(key, std::move(e))->second.picture;
  }

 private:
  struct Entry {
    Use use;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;  // empty when picture holds them as they are
    QImage picture;
  };
  static bool same(const Entry& e, const Image& image, Use use) {
    if (e.use != use || e.width != image.width || e.height != image.height) return false;
    if (e.picture.depth() != 32) return e.pixels == image.pixels;
    return std::memcmp(e.picture.constBits(), image.pixels.data(),
                       static_cast<std::size_t>(image.width) * image.height * 4) == 0;
  }
  static QImage convert(const Image& image, Use use) {
    bool opaque = true, blackAndWhite = true;
    for (std::uint32_t p : image.pixels) {
      opaque = opaque && (p >> 24) == 0xFF;
      blackAndWhite = blackAndWhite && (p == 0xFF000000u || p == 0xFFFFFFFFu);
    }
    // A pattern of one bit a pixel would be written as an uncoloured tiling pattern
    // holding a grey picture, which PDF forbids: patterns keep their colours.
    if (blackAndWhite && use == Use::Image) {
      QImage mono(image.width, image.height, QImage::Format_Mono);
      mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) mono.setPixel(x, y, image.at(x, y) == 0xFFFFFFFFu);
      return mono;
    }
    return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                  image.width * 4, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32)
        .copy();
  }
  std::unordered_multimap<std::size_t, Entry> entries_;
};

namespace {
void substituteSong() {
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
}  // namespace

void installSongFontSubstitution() {
  // The font database is asked once per program run.
  static const bool installed = (substituteSong(), true);
  (void)installed;
}

QtPainterSurface::QtPainterSurface(QPainter& painter, GlyphMaskCache* glyphs)
    : painter_(painter), glyphs_(glyphs) {
  if (glyphs_ && painter_.device() && painter_.device()->devType() == QInternal::Image) {
    auto* image = static_cast<QImage*>(painter_.device());
    const QImage::Format f = image->format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
        f == QImage::Format_ARGB32_Premultiplied)
      image_ = image;
  }
  const QPaintEngine* engine = painter_.paintEngine();
  if (engine && engine->type() != QPaintEngine::Raster) {
    pictures_ = std::make_unique<DocumentPictures>();
    // Hatches are line art: never a lossy picture format in a document.
    painter_.setRenderHint(QPainter::LosslessImageRendering, true);
  }
  installSongFontSubstitution();
  font_.setFamily(QString::fromUtf8(kSong));
  font_.setStyleHint(QFont::Serif);
  // The Song substitute covers every character the page writes; skipping the per-text
  // search for fallback faces makes text several times cheaper.
  font_.setStyleStrategy(QFont::NoFontMerging);
  setFont(9, false);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  applyPen();
  painter_.setBrush(brush_);
}

QtPainterSurface::~QtPainterSurface() = default;

void QtPainterSurface::fitPage(QPainter& painter, double widthPx, double heightPx) {
  painter.resetTransform();
  painter.scale(widthPx / ChartLayout::kPageWidth, heightPx / ChartLayout::kPageHeight);
}

void QtPainterSurface::applyPen() {
  QPen pen(ink_);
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

void QtPainterSurface::setInkColor(InkColor color) {
  ink_ = QColor(color.r, color.g, color.b);
  applyPen();
}

void QtPainterSurface::setBrushColor(BrushColor color) {
  brush_ = color == BrushColor::Black ? QColor(Qt::black) : QColor(Qt::white);
  painter_.setBrush(brush_);
}

void QtPainterSurface::setFontUnits(double units, bool bold) {
  fontUnits_ = units;
  font_.setBold(bold);
}

void QtPainterSurface::setFont(int pointSize, bool bold) {
  setFontUnits(pointSize * unitsPerPoint_, bold);
}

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
  // Masks are blended straight into the image's pixels, past the painter: they must be
  // placed and sized by everything that maps page units to pixels, the image's pixel
  // ratio included, not by the world transform alone. Turned text goes to the toolkit.
  const QTransform device = painter_.deviceTransform();
  // The cached masks are blended black; coloured text goes to the toolkit.
  const bool blend = image_ && ink_ == Qt::black && !painter_.hasClipping() &&
                     device.type() <= QTransform::TxScale;
  // Text is drawn untransformed at its device size, so that the glyph cache serves it
  // (a scaled painter would draw every glyph as a path).
  const QTransform world = blend ? device : painter_.worldTransform();
  const double scale = std::sqrt(std::abs(world.determinant()));
  const double size = fontUnits_ * scale;
  const int pixels = std::max(1, static_cast<int>(size + 0.5));
  const QRawFont& raw = rawFont(pixels, font_.bold());
  // The substitute face has a taller ascent and line gap than the page's own: its top
  // would set the text too low, so the baseline comes from the page's rule.
  const QPointF at = world.map(QPointF(x, y)) + QPointF(0, kTextBaselineDrop * size);
  QString str = qs(text);
  // Tabs and other control characters have no glyph: they stand as blanks.
  for (qsizetype i = 0; i < str.size(); ++i)
    if (str.at(i).unicode() < 0x20) str[i] = QLatin1Char(' ');
  // The page's texts are Chinese and Latin only, laid out glyph by glyph from the
  // character map: no shaping is needed, and it is by far the dearest part of drawing text.
  const QList<quint32> glyphs = raw.glyphIndexesForString(str);
  if (blend) {
    const int key = pixels * 2 + (font_.bold() ? 1 : 0);
    double penX = at.x();
    const int baseline = static_cast<int>(std::lround(at.y()));
    for (quint32 glyph : glyphs) {
      const GlyphMaskCache::Mask& mask = glyphs_->mask(raw, key, glyph);
      blendBlackMask(*image_, mask, static_cast<int>(std::lround(penX)), baseline);
      penX += mask.advance;
    }
    return;
  }
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
  QList<QPointF> positions;
  positions.reserve(glyphs.size());
  QPointF pen(0, 0);
  for (const QPointF& a : advances) {
    positions.append(pen);
    pen += a;
  }
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  // The glyphs take the pen's colour, the ink.
  if (world.isIdentity()) {
    painter_.drawGlyphRun(at, run);
  } else {
    painter_.setWorldTransform(QTransform());
    painter_.drawGlyphRun(at, run);
    painter_.setWorldTransform(world);
  }
}

const QRawFont& QtPainterSurface::rawFont(int pixels, bool bold) {
  const int key = pixels * 2 + (bold ? 1 : 0);
  auto it = rawFonts_.find(key);
  if (it != rawFonts_.end()) return it->second;
  QFont f = font_;
  f.setPixelSize(pixels);
  f.setBold(bold);
  return rawFonts_.emplace(key, QRawFont::fromFont(f)).first->second;
}

void QtPainterSurface::drawImage(const Image& image, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const QRect target(x, y, w, h);
  bool opaque = false;
  const QImage wrapped = wrapImage(image, &opaque);
  // Copied opaquely: transparent pixels show white, never what lay below.
  if (!opaque) painter_.fillRect(target, Qt::white);
  if (wrapped.isNull()) return;
  if (pictures_)
    painter_.drawImage(target, pictures_->get(image, DocumentPictures::Use::Image));
  else
    painter_.drawImage(target, kept(painter_, wrapped));
}

void QtPainterSurface::drawTiledImage(const Image& tile, int tileWidth, int tileHeight, int x,
                                      int y, int w, int h) {
  if (!pictures_) {
    DrawingSurface::drawTiledImage(tile, tileWidth, tileHeight, x, y, w, h);
    return;
  }
  // In a document the tile is stored once and repeated by the reader as a tiling pattern,
  // laid from the picture's top-left corner and scaled as the whole picture would be.
  if (w <= 0 || h <= 0) return;
  const QRect target(x, y, w, h);
  painter_.fillRect(target, Qt::white);
  if (tile.empty() || tileWidth <= 0 || tileHeight <= 0 || wrapImage(tile).isNull()) return;
  QBrush brush(pictures_->get(tile, DocumentPictures::Use::Pattern));
  brush.setTransform(QTransform::fromScale(static_cast<double>(w) / tileWidth,
                                           static_cast<double>(h) / tileHeight) *
                     QTransform::fromTranslate(x, y));
  painter_.fillRect(target, brush);
}

void QtPainterSurface::copyImageRegion(const Image& image, int sx, int sy, int w, int h, int x,
                                       int y) {
  if (w <= 0 || h <= 0) return;
  if (pictures_) {
    drawImage(imageRegion(image, sx, sy, w, h), x, y, w, h);
    return;
  }
  painter_.fillRect(QRect(x, y, w, h), Qt::white);
  const QImage img = kept(painter_, wrapImage(image));
  if (img.isNull()) return;
  const QRect source = QRect(sx, sy, w, h).intersected(img.rect());
  if (source.isEmpty()) return;
  painter_.drawImage(QRect(x + source.x() - sx, y + source.y() - sy, source.width(), source.height()),
                     img, source);
}

}  // namespace corvane
