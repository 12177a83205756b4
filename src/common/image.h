#pragma once
// A decoded raster picture in the core (32-bit ARGB, row by row) and the interface that
// decodes and encodes picture files. The windowing layer implements the codec; the core
// never decodes a file format itself.
#include <cstdint>
#include <vector>

namespace corvane {

using Bytes = std::vector<std::uint8_t>;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, width * height

  bool empty() const { return width <= 0 || height <= 0; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // GIF, JPEG or PNG bytes; an empty image when the bytes are no picture.
  virtual Image decode(const Bytes& encoded) const = 0;
  virtual Bytes encodePng(const Image& image) const = 0;
};

// An off-surface image of w x h filled by repeating the tile from its top-left corner;
// a white image for an empty tile.
Image makeTiledImage(const Image& tile, int width, int height);

// Pictures are copied opaquely onto the page: what a transparent pixel leaves is the white
// page, so files that hold the picture apart from the page get it blended onto white.
Image opaqueOnWhite(const Image& image);

// The w x h area of the picture at (sx, sy); white where it lies outside the picture.
Image imageRegion(const Image& image, int sx, int sy, int w, int h);

}  // namespace corvane
