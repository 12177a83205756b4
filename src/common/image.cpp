#include "common/image.h"

#include <algorithm>

namespace corvane {

Image makeTiledImage(const Image& tile, int width, int height) {
  Image out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0xFFFFFFFFu);
  if (tile.empty() || tile.pixels.size() < static_cast<std::size_t>(tile.width) * tile.height)
    return out;
  // The first tile-high band is built pixel by pixel; every later row repeats a row of it.
  const int band = std::min(out.height, tile.height);
  for (int y = 0; y < band; ++y) {
    const std::uint32_t* src = &tile.pixels[static_cast<std::size_t>(y) * tile.width];
    std::uint32_t* dst = &out.pixels[static_cast<std::size_t>(y) * out.width];
    for (int x = 0; x < out.width; x += tile.width)
      std::copy_n(src, std::min(tile.width, out.width - x), dst + x);
  }
  for (int y = band; y < out.height; ++y)
    std::copy_n(&out.pixels[static_cast<std::size_t>(y % tile.height) * out.width], out.width,
                &out.pixels[static_cast<std::size_t>(y) * out.width]);
  return out;
}

}  // namespace corvane
