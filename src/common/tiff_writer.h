#pragma once
// One-bit TIFF files packed with the fax compression of group 4 (ITU-T T.6): the usual
// lossless form of black-and-white drawings and scans, which word processors and office
// suites show natively. A log page of the written report at 300 pixels an inch packs to
// about two thirds of its one-bit PNG.
#include <cstdint>

#include "common/image.h"
#include "common/png_writer.h"

namespace corvane {

// A grey image as a one-bit TIFF: a pixel at threshold or lighter is white, a darker one
// black; dotsPerInch is stored as its resolution. Empty for an image with a palette or
// when the file could not be made.
Bytes encodeBilevelTiff(const IndexedPixels& grey, int dotsPerInch, std::uint8_t threshold = 128);

}  // namespace corvane
