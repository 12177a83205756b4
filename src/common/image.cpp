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
  for (int y = 0; y < out.height; ++y) {
    const std::uint32_t* src = &tile.pixels[static_cast<std::size_t>(y % tile.height) * tile.width];
    std::uint32_t* dst = &out.pixels[static_cast<std::size_t>(y) * out.width];
    for (int x = 0; x < out.width; ++x) dst[x] = src[x % tile.width];
  }
  return out;
}

}  // namespace corvane
