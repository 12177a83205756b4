/*
 * Pixel operations on core images: tiling, flattening alpha onto white and cropping. Each returns
 * a new image, and any pixel it cannot take from the source is opaque white (0xFFFFFFFF).
 */
#include "common/image.h"

#include <algorithm>

namespace corvane {

Image makeTiledImage(const Image& tile, int width, int height) {
  Image out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0xFFFFFFFFu);
  // A tile whose pixel vector is shorter than width * height is treated like an empty tile, which
  // leaves the image white.
  if (tile.empty() || tile.pixels.size() < static_cast<std::size_t>(tile.width) * tile.height)
    return out;
  // The first tile-high band is built pixel by pixel; every later row repeats a row of it.
  const int band = std::min(out.height, tile.height);
  for (int y = 0; y < band; ++y) {
    const std::uint32_t* src = &tile.pixels[static_cast<std::size_t>(y) * tile.width];
    std::uint32_t* dst = &out.pixels[static_cast<std::size_t>(y) * out.width];
    // A 3-wide tile on an 8-wide image copies runs of 3, 3 and 2 pixels at x = 0, 3 and 6.
    for (int x = 0; x < out.width; x += tile.width)
      std::copy_n(src, std::min(tile.width, out.width - x), dst + x);
  }
  // Row y copies row y % tile.height, which lies inside the band already built: with a tile 4
  // high, row 9 copies row 1.
  for (int y = band; y < out.height; ++y)
    std::copy_n(&out.pixels[static_cast<std::size_t>(y % tile.height) * out.width], out.width,
                &out.pixels[static_cast<std::size_t>(y) * out.width]);
  return out;
}

Image opaqueOnWhite(const Image& in) {
  Image out = in;
  for (auto& p : out.pixels) {
    const std::uint32_t a = p >> 24;
    if (a == 255) continue;
    // Blends the channel with white by alpha, and the integer division truncates: with a = 128 and
    // c = 0, the result is 255 * 127 / 255 = 127.
    auto mix = [a](std::uint32_t c) { return (c * a + 255 * (255 - a)) / 255; };
    const std::uint32_t r = mix((p >> 16) & 0xFF), g = mix((p >> 8) & 0xFF), b = mix(p & 0xFF);
    p = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  return out;
}

Image imageRegion(const Image& image, int sx, int sy, int w, int h) {
  Image part;
  part.width = std::max(w, 0);
  part.height = std::max(h, 0);
  part.pixels.assign(static_cast<std::size_t>(part.width) * part.height, 0xFFFFFFFFu);
  // A pixel vector shorter than the stated size leaves the part all white instead of reading past
  // the vector.
  if (image.pixels.size() < static_cast<std::size_t>(std::max(image.width, 0)) * std::max(image.height, 0))
    return part;
  for (int j = 0; j < part.height; ++j)
    for (int i = 0; i < part.width; ++i) {
      const int px = sx + i, py = sy + j;
      if (px >= 0 && py >= 0 && px < image.width && py < image.height)
        part.pixels[static_cast<std::size_t>(j) * part.width + i] = image.at(px, py);
    }
  return part;
}

}  // namespace corvane
