#pragma once
// PNG files of one-byte-a-pixel images (8-bit grey, or 8-bit palette for pages with a few
// colours). Pages of the log are black lines and text on white with grey hatches: such an
// image is a quarter of the true-colour one, and one fixed row filter with a fast deflate
// packs it smaller than the usual true-colour encoding, at a fraction of its time.
#include <cstddef>
#include <cstdint>
#include <memory>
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

// The complete PNG file.
Bytes encodeIndexedPng(const IndexedPixels& image);

// The encoder of encodeIndexedPng for many images in a row (an export packs thousands of
// pages): its buffers and its deflate state are kept from one image to the next. One
// thread at a time.
class PngEncoder {
 public:
  // Fast: the fast deflate (see png_writer.cpp), for pages of the log at their own size,
  // where it packs about four times as fast as zlib and no larger. Small: zlib's
  // run-length deflate, which packs enlarged pages (smoother, larger areas) up to a sixth
  // smaller than the fast one.
  enum class Deflate { Fast, Small };
  explicit PngEncoder(Deflate deflate = Deflate::Small);
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  Bytes indexed(const IndexedPixels& image);
  // A page of 0xAARRGGBB pixels (alpha ignored: the pages are opaque), rows stridePixels
  // apart: the file reduceToIndexed and encodeIndexedPng make of it, byte for byte. A grey
  // page (the usual) is read, reduced and filtered in one pass. Empty, with tooManyColours
  // set, when the page holds more than 256 colours (the caller keeps true colour).
  Bytes page(const std::uint32_t* pixels, int width, int height, std::size_t stridePixels,
             bool* tooManyColours = nullptr);

 private:
  struct Deflater;
  // Packs filtered_, which holds the filtered rows of a w x h image.
  Bytes pack(std::size_t w, std::size_t h, const std::vector<std::uint32_t>& palette);
  Bytes encode(const std::uint8_t* pixels, std::size_t w, std::size_t h, std::size_t stride,
               const std::vector<std::uint32_t>& palette);

  Deflate deflate_;
  std::vector<std::uint8_t> filtered_;
  std::vector<std::uint8_t> packed_;
  std::vector<std::uint8_t> up_;
  IndexedPixels indexed_;
  std::unique_ptr<Deflater> deflater_;
};

}  // namespace corvane
