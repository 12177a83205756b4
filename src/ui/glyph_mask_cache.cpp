#include "ui/glyph_mask_cache.h"

#include <QGlyphRun>
#include <QPainter>
#include <array>
#include <cmath>

namespace corvane {

const GlyphMaskCache::Mask& GlyphMaskCache::mask(const QRawFont& font, int fontKey,
                                                 quint32 glyph) {
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fontKey)) << 32) | glyph;
  auto it = masks_.find(key);
  if (it != masks_.end()) return it->second;
  Mask m;
  const QList<QPointF> advance = font.advancesForGlyphIndexes(QList<quint32>{glyph});
  if (!advance.isEmpty()) m.advance = advance.front().x();
  const QRectF box = font.boundingRect(glyph);
  if (box.width() > 0 && box.height() > 0) {
    // Drawn once onto a transparent image with a margin for the antialiased edge; the
    // resulting alpha is the glyph's coverage.
    const int left = static_cast<int>(std::floor(box.left())) - 2;
    const int top = static_cast<int>(std::floor(box.top())) - 2;
    const int w = static_cast<int>(std::ceil(box.right())) + 2 - left;
    const int h = static_cast<int>(std::ceil(box.bottom())) + 2 - top;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.setPen(Qt::black);
      QGlyphRun run;
      run.setRawFont(font);
      run.setGlyphIndexes({glyph});
      run.setPositions({QPointF(0, 0)});
      p.drawGlyphRun(QPointF(-left, -top), run);
    }
    // Trimmed to the inked pixels, so that blending visits no empty margin.
    QImage alpha = img.convertToFormat(QImage::Format_Alpha8);
    // Coverage as the toolkit's gamma-corrected blending would show it on white paper
    // (black text blended in linear light), so that both ways of drawing look alike.
    static const auto curve = [] {
      std::array<uchar, 256> t{};
      for (int a = 0; a < 256; ++a)
        t[a] = static_cast<uchar>(std::lround(255.0 * (1.0 - std::pow(1.0 - a / 255.0, 1.0 / 2.2))));
      return t;
    }();
    for (int y = 0; y < alpha.height(); ++y) {
      uchar* row = alpha.scanLine(y);
      for (int x = 0; x < alpha.width(); ++x) row[x] = curve[row[x]];
    }
    int minX = alpha.width(), minY = alpha.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < alpha.height(); ++y) {
      const uchar* row = alpha.constScanLine(y);
      for (int x = 0; x < alpha.width(); ++x)
        if (row[x]) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (maxX >= 0) {
      m.coverage = alpha.copy(minX, minY, maxX - minX + 1, maxY - minY + 1);
      m.left = left + minX;
      m.top = top + minY;
    }
  }
  return masks_.emplace(key, std::move(m)).first->second;
}

void blendBlackMask(QImage& target, const GlyphMaskCache::Mask& mask, int x, int y) {
  if (mask.coverage.isNull()) return;
  const int x0 = x + mask.left, y0 = y + mask.top;
  const int w = mask.coverage.width(), h = mask.coverage.height();
  const int fromX = std::max(0, -x0), toX = std::min(w, target.width() - x0);
  const int fromY = std::max(0, -y0), toY = std::min(h, target.height() - y0);
  if (fromX >= toX || fromY >= toY) return;
  // The pixels are written in place; the painter on the image draws straight into them
  // as well, so no copy must be made (constBits never detaches).
  uchar* bits = const_cast<uchar*>(target.constBits());
  const qsizetype bpl = target.bytesPerLine();
  const uchar* covBits = mask.coverage.constBits();
  const qsizetype covBpl = mask.coverage.bytesPerLine();
  for (int j = fromY; j < toY; ++j) {
    const uchar* cov = covBits + j * covBpl;
    auto* dst = reinterpret_cast<std::uint32_t*>(bits + (y0 + j) * bpl) + x0;
    for (int i = fromX; i < toX; ++i) {
      const std::uint32_t a = cov[i];
      if (a == 0) continue;
      const std::uint32_t p = dst[i];
      if (a == 255) {
        dst[i] = p & 0xFF000000u;
        continue;
      }
      const std::uint32_t keep = 255 - a;
      // Black over the pixel: every colour channel scaled by the uncovered part.
      std::uint32_t rb = (p & 0x00FF00FFu) * keep + 0x00800080u;
      std::uint32_t g = (p & 0x0000FF00u) * keep + 0x00008000u;
      rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
      g = ((g + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
      dst[i] = (p & 0xFF000000u) | rb | g;
    }
  }
}

}  // namespace corvane
