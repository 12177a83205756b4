// One byte a pixel for pages: grey pages as grey levels, a few colours as a palette, and
// refusal beyond 256 colours (the caller then keeps true colour).
#include "common/png_writer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace corvane
