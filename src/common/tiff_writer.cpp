/*
 * Turns a grey IndexedPixels into a one-bit TIFF compressed with group 4 fax coding, entirely in
 * memory. libtiff is opened on client callbacks over a MemoryFile that grows on write and accepts
 * seeks, so the library can go back and fill in its directory after the image data. Each row is
 * thresholded into bits, most significant bit first, and written as one scanline of a single
 * strip. The read and mapping callbacks do nothing, since the file is only written.
 */
#include "common/tiff_writer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace corvane {

namespace {

// The file as libtiff writes it, in memory: it seeks back to fill in the directory.
struct MemoryFile {
  Bytes bytes;
  std::size_t position = 0;
};

tsize_t readProc(thandle_t, tdata_t, tsize_t) { return 0; }

tsize_t writeProc(thandle_t h, tdata_t data, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  const std::size_t n = static_cast<std::size_t>(size);
  // Resizing zero-fills any gap a seek past the end left before this write.
  if (f->position + n > f->bytes.size()) f->bytes.resize(f->position + n);
  std::memcpy(f->bytes.data() + f->position, data, n);
  f->position += n;
  return size;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  std::size_t base = 0;
  if (whence == SEEK_CUR) base = f->position;
  if (whence == SEEK_END) base = f->bytes.size();
  // The position is set without checking it against the size; a later write extends the bytes up
  // to it.
  f->position = base + static_cast<std::size_t>(offset);
  return static_cast<toff_t>(f->position);
}

int closeProc(thandle_t) { return 0; }
// The size is the furthest byte written so far, not the current position.
toff_t sizeProc(thandle_t h) { return static_cast<toff_t>(static_cast<MemoryFile*>(h)->bytes.size()); }
// Mapping is declined, so libtiff goes through the read and write callbacks.
int mapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapProc(thandle_t, tdata_t, toff_t) {}

// The library's messages would go to standard error; the caller learns of a failure from
// the empty result.
void quiet(const char*, const char*, va_list) {}

}  // namespace

Bytes encodeBilevelTiff(const IndexedPixels& grey, int dotsPerInch, std::uint8_t threshold) {
  if (!grey.palette.empty() || grey.width <= 0 || grey.height <= 0) return {};
  // The handlers are process-wide in libtiff; the function-local static installs them once, on the
  // first call.
  static const bool silenced = (TIFFSetErrorHandler(quiet), TIFFSetWarningHandler(quiet), true);
  (void)silenced;
  MemoryFile file;
  TIFF* tiff = TIFFClientOpen("page", "w", &file, readProc, writeProc, seekProc, closeProc,
                              sizeProc, mapProc, unmapProc);
  if (!tiff) return {};
  const auto w = static_cast<std::uint32_t>(grey.width);
  const auto h = static_cast<std::uint32_t>(grey.height);
  // The chained settings stop at the first one refused, and a false ok then skips the row loop;
  // the whole image is one strip of h rows.
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, h) &&
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1) &&
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) &&
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) &&
            // A set bit is black, as fax pages store it.
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
            TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, h) &&
            TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dotsPerInch)) &&
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dotsPerInch));
  // Rows are rounded up to whole bytes: width 10 needs 2 bytes, and the last 6 bits stay 0, which
  // is white.
  std::vector<std::uint8_t> row((w + 7) / 8);
  for (std::uint32_t y = 0; ok && y < h; ++y) {
    // Cleared for each row because the loop below only ever sets black bits.
    std::fill(row.begin(), row.end(), 0);
    const std::uint8_t* src = &grey.pixels[static_cast<std::size_t>(y) * w];
    for (std::uint32_t x = 0; x < w; ++x)
      if (src[x] < threshold) row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  ok = ok && TIFFWriteDirectory(tiff);
  // The handle is closed on failure as well; closing leaves the bytes in file, since closeProc
  // does nothing.
  TIFFClose(tiff);
  if (!ok) return {};
  return std::move(file.bytes);
}

}  // namespace corvane
