#pragma once
// Coverage masks of the glyphs the log page writes, kept across redraws by whoever draws
// many pages (the page canvas, an export). Drawing a page onto an image then blends each
// glyph's mask straight into the pixels: black text on the page needs no more, and it is
// several times cheaper than the toolkit's gamma-corrected text blending of the Song face.
#include <QImage>
#include <QRawFont>
#include <cstdint>
#include <unordered_map>

namespace corvane {

class GlyphMaskCache {
 public:
  struct Mask {
    QImage coverage;  // Format_Alpha8; empty for a glyph without ink (a blank)
    int left = 0;     // offset of the mask's top-left from the pen position on the baseline
    int top = 0;
    double advance = 0;  // pen movement to the next glyph
  };
  // The mask of a glyph of a font; fontKey names the font (size and weight) in the cache.
  const Mask& mask(const QRawFont& font, int fontKey, quint32 glyph);
  std::size_t size() const { return masks_.size(); }

 private:
  std::unordered_map<std::uint64_t, Mask> masks_;
};

// Blends black text of coverage masks into an RGB32 or ARGB32 image at whole-pixel
// positions; what falls outside the image is left out.
void blendBlackMask(QImage& target, const GlyphMaskCache::Mask& mask, int x, int y);

}  // namespace corvane
