// One byte a pixel for pages: grey pages as grey levels, a few colours as a palette, and
// refusal beyond 256 colours (the caller then keeps true colour).
#include "common/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

namespace corvane {
namespace {

TEST(PngWriter, PixelsReduceToGreyOrPaletteOrAreRefused) {
  // A 3 x 2 image inside rows of 4 pixels (the 4th is padding and never read).
  const std::vector<std::uint32_t> grey = {0xFFFFFFFF, 0xFF000000, 0xFF808080, 0x12345678,
                                           0xFF7F7F7F, 0xFFFFFFFF, 0x00010101, 0x12345678};
  IndexedPixels out;
  ASSERT_TRUE(reduceToIndexed(grey.data(), 3, 2, 4, out));
  EXPECT_TRUE(out.palette.empty());
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{255, 0, 128, 127, 255, 1}));

  const std::vector<std::uint32_t> blue = {0xFFFFFFFF, 0xFF0000FF, 0xFF000000,
                                           0xFF0000FF, 0xFF808080, 0xFFFFFFFF};
  ASSERT_TRUE(reduceToIndexed(blue.data(), 3, 2, 3, out));
  EXPECT_EQ(out.palette, (std::vector<std::uint32_t>{0xFFFFFF, 0x0000FF, 0x000000, 0x808080}));
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{0, 1, 2, 1, 3, 0}));

  std::vector<std::uint32_t> many;
  for (std::uint32_t i = 0; i < 257; ++i) many.push_back(0xFF000000u | (i << 8) | 5u);
  EXPECT_FALSE(reduceToIndexed(many.data(), 257, 1, 257, out));
  many.pop_back();
  ASSERT_TRUE(reduceToIndexed(many.data(), 256, 1, 256, out));
  EXPECT_EQ(out.palette.size(), 256u);
  EXPECT_EQ(out.pixels[255], 255);
}

TEST(PngWriter, FileHasTheChunksOfItsKind) {
  IndexedPixels img;
  img.width = 5;
  img.height = 3;
  img.pixels.assign(15, 200);
  Bytes png = encodeIndexedPng(img);
  ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 0);  // grey
  EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
  img.palette = {0x112233};
  img.pixels.assign(15, 0);
  png = encodeIndexedPng(img);
  EXPECT_EQ(png[25], 3);  // palette
  EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "PLTE");
}

// The pixel bytes of one of our files: the IDAT data inflated and the rows unfiltered
// (filters None and Up, the only ones written).
std::vector<std::uint8_t> pixelsOf(const Bytes& png, int w, int h) {
  std::vector<std::uint8_t> idat;
  for (std::size_t p = 8; p + 12 <= png.size();) {
    const std::size_t n = (std::size_t{png[p]} << 24) | (png[p + 1] << 16) | (png[p + 2] << 8) | png[p + 3];
    if (std::memcmp(&png[p + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &png[p + 8], &png[p + 8] + n);
    p += 12 + n;
  }
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(w + 1) * h);
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, idat.data(), idat.size()) != Z_OK || size != raw.size()) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = raw[static_cast<std::size_t>(y) * (w + 1) + 1 + x];
      const bool up = raw[static_cast<std::size_t>(y) * (w + 1)] == 2 && y > 0;
      out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(v + (up ? out[(y - 1) * w + x] : 0));
    }
  return out;
}

// A page packed by the encoder is the file the reduction and encodeIndexedPng make of it,
// grey or palette, in every deflate; beyond 256 colours it is refused.
TEST(PngWriter, PagesPackAsReducedImages) {
  std::mt19937 rng(5);
  const int w = 301, h = 77, stride = 304;
  std::vector<std::uint32_t> grey(static_cast<std::size_t>(stride) * h, 0x12345678);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = (y / 9 + x / 5) % 3 ? 255 : rng() % 200;
      grey[static_cast<std::size_t>(y) * stride + x] = 0xFF000000u | v * 0x010101u;
    }
  std::vector<std::uint32_t> colour = grey;
  colour[static_cast<std::size_t>(h - 1) * stride + 3] = 0xFF0000FFu;  // only the last row
  std::vector<std::uint32_t> many = grey;
  for (int x = 0; x < w; ++x) many[static_cast<std::size_t>(x % h) * stride + x] = 0xFF000000u | (x << 8) | 7u;
  for (const auto deflate : {PngEncoder::Deflate::Small, PngEncoder::Deflate::Fast}) {
    PngEncoder encoder(deflate);
    for (const auto* pixels : {&grey, &colour, &grey}) {
      IndexedPixels reduced;
      ASSERT_TRUE(reduceToIndexed(pixels->data(), w, h, stride, reduced));
      bool tooMany = true;
      const Bytes png = encoder.page(pixels->data(), w, h, stride, &tooMany);
      EXPECT_FALSE(tooMany);
      if (deflate == PngEncoder::Deflate::Small) {
        EXPECT_EQ(png, encodeIndexedPng(reduced));
      }
      ASSERT_GT(png.size(), 33u);
      EXPECT_EQ(png[25], reduced.palette.empty() ? 0 : 3);
      EXPECT_EQ(pixelsOf(png, w, h), reduced.pixels);
    }
    bool tooMany = false;
    EXPECT_TRUE(encoder.page(many.data(), w, h, stride, &tooMany).empty());
    EXPECT_TRUE(tooMany);
  }
}

// One bit a pixel for the report's log pictures: the width in the header is the image's,
// rows are padded to whole bytes, light pixels (at the threshold or above) are white bits.
TEST(PngWriter, BilevelRowsPackEightPixelsAByte) {
  IndexedPixels grey;
  grey.width = 11;
  grey.height = 3;
  grey.pixels = {255, 0, 128, 127, 255, 255, 255, 255, 0, 200, 1,    //
                 0,   0, 0,   0,   0,   0,   0,   0,   0, 0,   0,    //
                 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (const Bytes& png : {encodeBilevelPng(grey), PngEncoder(PngEncoder::Deflate::Fast).bilevel(grey)}) {
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[19], 11);  // width in pixels
    EXPECT_EQ(png[24], 1);   // bit depth
    EXPECT_EQ(png[25], 0);   // grey
    EXPECT_EQ(pixelsOf(png, 2, 3),
              (std::vector<std::uint8_t>{0b10101111, 0b01000000, 0, 0, 0xFF, 0b11100000}));
  }
  grey.palette = {0xFFFFFF};
  EXPECT_TRUE(encodeBilevelPng(grey).empty()) << "a palette image has no grey levels";
}

}  // namespace
}  // namespace corvane
