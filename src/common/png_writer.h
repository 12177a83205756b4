#pragma once
// PNG files of one-byte-a-pixel images (8-bit grey, or 8-bit palette for pages with a few
// colours). Pages of the log are black lines and text on white with grey hatches: such an
// image is a quarter of the true-colour one, and run-length deflate with one fixed row
// filter packs it smaller than the usual true-colour encoding, at a fraction of its time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/image.h"

namespace corvane {

struct IndexedPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width x height, rows top to bottom
  // Empty: the bytes are grey levels. Otherwise the colour (0xRRGGBB) of each byte value.
  std::vector<std::uint32_t> palette;
};

// Reduces 0xAARRGGBB pixels (alpha ignored: the pages are opaque) to one byte a pixel:
// grey levels when every pixel is grey, a palette of at most 256 colours otherwise.
// False when the pixels hold more than 256 colours; out is then unspecified.
bool reduceToIndexed(const std::uint32_t* pixels, int width, int height, std::size_t stridePixels,
                     IndexedPixels& out);

// The complete PNG file. level is the deflate level (1 fastest, 9 smallest); matches are
// sought as runs only.
Bytes encodeIndexedPng(const IndexedPixels& image, int level = 1);

// A grey image as a one-bit PNG: a pixel at threshold or lighter is white, a darker one
// black. The log pages in the written report are pictures of this kind: at 300 pixels an
// inch a fifth of the size of their grey levels. Empty for an image with a palette.
Bytes encodeBilevelPng(const IndexedPixels& grey, std::uint8_t threshold = 128, int level = 1);

}  // namespace corvane
