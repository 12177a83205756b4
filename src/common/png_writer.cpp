#include "common/png_writer.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace corvane {

namespace {

void put32(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void chunk(Bytes& out, const char type[4], const std::uint8_t* data, std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool reduceToIndexed(const std::uint32_t* pixels, int width, int height, std::size_t stride,
                     IndexedPixels& out) {
  out.width = width;
  out.height = height;
  out.palette.clear();
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  std::uint8_t* dst = out.pixels.data();
  // Grey first: one comparison a pixel, and the usual case.
  bool grey = true;
  for (int y = 0; y < height && grey; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
    std::uint8_t* d = dst + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint8_t b = static_cast<std::uint8_t>(p);
      if (((p >> 16) & 0xFF) != b || ((p >> 8) & 0xFF) != b) {
        grey = false;
        break;
      }
      d[x] = b;
    }
  }
  if (grey) return true;
  // A small open-addressed table from colour to palette index.
  constexpr std::size_t kSlots = 1024;
  std::array<std::uint32_t, kSlots> keys{};
  std::array<std::int16_t, kSlots> values;
  values.fill(-1);
  std::uint32_t last = 0xFFFFFFFFu;
  std::uint8_t lastIndex = 0;
  bool haveLast = false;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
    std::uint8_t* d = dst + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = row[x] & 0xFFFFFFu;
      if (haveLast && c == last) {
        d[x] = lastIndex;
        continue;
      }
      std::size_t slot = (c * 2654435761u) >> 22;  // 10 bits
      while (values[slot] >= 0 && keys[slot] != c) slot = (slot + 1) & (kSlots - 1);
      if (values[slot] < 0) {
        if (out.palette.size() == 256) return false;
        keys[slot] = c;
        values[slot] = static_cast<std::int16_t>(out.palette.size());
        out.palette.push_back(c);
      }
      last = c;
      lastIndex = static_cast<std::uint8_t>(values[slot]);
      haveLast = true;
      d[x] = lastIndex;
    }
  }
  return true;
}

// The fast deflate: the compressor of the storage acceleration library at its level 1. On
// log pages it packs about four times as fast as zlib's fastest run-length setting, and
// some 15 % smaller; its level 0 is no faster and packs less. On enlarged pages it packs
// up to a sixth larger than zlib, which they keep.
struct PngEncoder::Deflater {
  std::vector<std::uint8_t> levelBuffer = std::vector<std::uint8_t>(ISAL_DEF_LVL1_DEFAULT);
  z_stream z{};
  bool zlibReady = false;
  ~Deflater() {
    if (zlibReady) deflateEnd(&z);
  }
};

PngEncoder::PngEncoder(Deflate deflate) : deflate_(deflate) {}
PngEncoder::~PngEncoder() = default;

Bytes PngEncoder::indexed(const IndexedPixels& image) {
  const std::size_t w = static_cast<std::size_t>(std::max(image.width, 0));
  const std::size_t h = static_cast<std::size_t>(std::max(image.height, 0));
  if (image.pixels.size() < w * h) return {};
  return encode(image.pixels.data(), w, h, w, image.palette);
}

Bytes PngEncoder::encode(const std::uint8_t* pixels, std::size_t w, std::size_t h,
                         std::size_t stride, const std::vector<std::uint32_t>& palette) {
  // Every row with the "Up" filter: the rows of a log page repeat their upper neighbour
  // for most of their length (frame lines, hatches tiled downwards), which leaves runs of
  // zeros.
  filtered_.resize((w + 1) * h);
  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t* d = &filtered_[y * (w + 1)];
    const std::uint8_t* row = pixels + y * stride;
    if (y == 0) {
      d[0] = 0;
      std::memcpy(d + 1, row, w);
      continue;
    }
    const std::uint8_t* up = row - stride;
    d[0] = 2;
    for (std::size_t x = 0; x < w; ++x) d[1 + x] = static_cast<std::uint8_t>(row[x] - up[x]);
  }
  return pack(w, h, palette);
}

Bytes PngEncoder::page(const std::uint32_t* pixels, int width, int height,
                       std::size_t stridePixels, bool* tooManyColours) {
  if (tooManyColours) *tooManyColours = false;
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  const std::size_t h = static_cast<std::size_t>(std::max(height, 0));
  if (!pixels || stridePixels < w) return {};
  // Grey levels taken and filtered as the rows are read, as encode() filters them; the
  // row above is kept in up_. The first non-grey row sends the page to the palette.
  filtered_.resize((w + 1) * h);
  up_.assign(w, 0);
  bool grey = true;
  for (std::size_t y = 0; y < h && grey; ++y) {
    const std::uint32_t* row = pixels + y * stridePixels;
    std::uint8_t* d = &filtered_[y * (w + 1)];
    std::uint8_t* up = up_.data();
    d[0] = y == 0 ? 0 : 2;  // the first row unfiltered; with nothing above, the same bytes
    std::uint32_t colour = 0;
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      colour |= p ^ (p >> 8);  // low 16 bits: green against blue, red against green
      const std::uint8_t level = static_cast<std::uint8_t>(p);
      d[1 + x] = static_cast<std::uint8_t>(level - up[x]);
      up[x] = level;
    }
    grey = (colour & 0xFFFFu) == 0;
  }
  if (grey) return pack(w, h, {});
  if (!reduceToIndexed(pixels, width, height, stridePixels, indexed_)) {
    if (tooManyColours) *tooManyColours = true;
    return {};
  }
  return indexed(indexed_);
}

Bytes PngEncoder::pack(std::size_t w, std::size_t h, const std::vector<std::uint32_t>& palette) {
  if (!deflater_) deflater_ = std::make_unique<Deflater>();
  const std::size_t n = filtered_.size();
  if (n > UINT32_MAX) return {};
  std::size_t packedSize = 0;
  if (deflate_ == Deflate::Fast) {
    // At worst every block is stored: five bytes of header to a block of at most 65535.
    packed_.resize(n + 5 * (n / 65535 + 1) + ISAL_DEF_MAX_HDR_SIZE + 16);
    isal_zstream z;
    isal_deflate_stateless_init(&z);
    z.level = 1;
    z.level_buf = deflater_->levelBuffer.data();
    z.level_buf_size = static_cast<std::uint32_t>(deflater_->levelBuffer.size());
    z.gzip_flag = IGZIP_ZLIB;  // the zlib stream a PNG holds
    z.next_in = filtered_.data();
    z.avail_in = static_cast<std::uint32_t>(n);
    z.next_out = packed_.data();
    z.avail_out = static_cast<std::uint32_t>(std::min<std::size_t>(packed_.size(), UINT32_MAX));
    z.end_of_stream = 1;
    z.flush = NO_FLUSH;
    if (isal_deflate_stateless(&z) != COMP_OK) return {};
    packedSize = z.total_out;
  } else {
    z_stream& z = deflater_->z;
    // One deflate state for every image: reset, not made anew.
    if (deflater_->zlibReady && deflateReset(&z) != Z_OK) {
      deflateEnd(&z);
      deflater_->zlibReady = false;
    }
    // Run-length matches only: on these rows (long runs of white and of repeated bytes)
    // it packs within about a tenth of the default strategy at less than half its time.
    if (!deflater_->zlibReady) {
      z = z_stream{};
      if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
      deflater_->zlibReady = true;
    }
    packed_.resize(deflateBound(&z, static_cast<uLong>(n)));
    z.next_in = filtered_.data();
    z.avail_in = static_cast<uInt>(n);
    z.next_out = packed_.data();
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(packed_.size(), UINT32_MAX));
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
      deflateEnd(&z);
      deflater_->zlibReady = false;
      return {};
    }
    packedSize = z.total_out;
  }

  Bytes out;
  out.reserve(packedSize + 1024);
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), signature, signature + 8);
  Bytes header;
  put32(header, static_cast<std::uint32_t>(w));
  put32(header, static_cast<std::uint32_t>(h));
  header.push_back(8);                             // bits a sample
  header.push_back(palette.empty() ? 0 : 3);       // grey or palette
  header.push_back(0);                             // deflate
  header.push_back(0);                             // adaptive filtering
  header.push_back(0);                             // no interlace
  chunk(out, "IHDR", header.data(), header.size());
  if (!palette.empty()) {
    Bytes plte;
    for (std::uint32_t c : palette) {
      plte.push_back(static_cast<std::uint8_t>(c >> 16));
      plte.push_back(static_cast<std::uint8_t>(c >> 8));
      plte.push_back(static_cast<std::uint8_t>(c));
    }
    chunk(out, "PLTE", plte.data(), plte.size());
  }
  chunk(out, "IDAT", packed_.data(), packedSize);
  chunk(out, "IEND", nullptr, 0);
  return out;
}

Bytes encodeIndexedPng(const IndexedPixels& image) {
  return PngEncoder().indexed(image);
}

}  // namespace corvane
