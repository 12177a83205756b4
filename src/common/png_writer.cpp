#include "common/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstring>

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

namespace {

// The PNG file of rows already filtered (each row its filter byte, then its bytes).
Bytes pngFile(std::size_t w, std::size_t h, std::uint8_t bitDepth, bool palette,
              const std::vector<std::uint32_t>& colours, std::vector<std::uint8_t>& filtered,
              int level) {
  z_stream z{};
  // Run-length matches only: on these rows (long runs of white and of repeated bytes) it
  // packs within about a tenth of the default strategy at less than half its time.
  if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
  std::vector<std::uint8_t> packed(deflateBound(&z, static_cast<uLong>(filtered.size())));
  z.next_in = filtered.data();
  z.avail_in = static_cast<uInt>(filtered.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  const int rc = deflate(&z, Z_FINISH);
  const std::size_t packedSize = z.total_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return {};

  Bytes out;
  out.reserve(packedSize + 1024);
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), signature, signature + 8);
  Bytes header;
  put32(header, static_cast<std::uint32_t>(w));
  put32(header, static_cast<std::uint32_t>(h));
  header.push_back(bitDepth);           // bits a sample
  header.push_back(palette ? 3 : 0);    // palette or grey
  header.push_back(0);                  // deflate
  header.push_back(0);                  // adaptive filtering
  header.push_back(0);                  // no interlace
  chunk(out, "IHDR", header.data(), header.size());
  if (palette) {
    Bytes plte;
    for (std::uint32_t c : colours) {
      plte.push_back(static_cast<std::uint8_t>(c >> 16));
      plte.push_back(static_cast<std::uint8_t>(c >> 8));
      plte.push_back(static_cast<std::uint8_t>(c));
    }
    chunk(out, "PLTE", plte.data(), plte.size());
  }
  chunk(out, "IDAT", packed.data(), packedSize);
  chunk(out, "IEND", nullptr, 0);
  return out;
}

// Every row with the "Up" filter: the rows of a log page repeat their upper neighbour for
// most of their length (frame lines, hatches tiled downwards), which leaves runs of zeros.
std::vector<std::uint8_t> filterUp(const std::uint8_t* rows, std::size_t rowBytes, std::size_t h) {
  std::vector<std::uint8_t> filtered((rowBytes + 1) * h);
  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t* d = &filtered[y * (rowBytes + 1)];
    const std::uint8_t* row = rows + y * rowBytes;
    if (y == 0) {
      d[0] = 0;
      std::memcpy(d + 1, row, rowBytes);
      continue;
    }
    const std::uint8_t* up = row - rowBytes;
    d[0] = 2;
    for (std::size_t x = 0; x < rowBytes; ++x) d[1 + x] = static_cast<std::uint8_t>(row[x] - up[x]);
  }
  return filtered;
}

}  // namespace

Bytes encodeIndexedPng(const IndexedPixels& image, int level) {
  const std::size_t w = static_cast<std::size_t>(image.width);
  const std::size_t h = static_cast<std::size_t>(image.height);
  std::vector<std::uint8_t> filtered = filterUp(image.pixels.data(), w, h);
  return pngFile(w, h, 8, !image.palette.empty(), image.palette, filtered, level);
}

Bytes encodeBilevelPng(const IndexedPixels& grey, std::uint8_t threshold, int level) {
  if (!grey.palette.empty()) return {};
  const std::size_t w = static_cast<std::size_t>(grey.width);
  const std::size_t h = static_cast<std::size_t>(grey.height);
  const std::size_t rowBytes = (w + 7) / 8;
  // Eight pixels a byte, the leftmost in the high bit; a set bit is white.
  std::vector<std::uint8_t> bits(rowBytes * h, 0);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = &grey.pixels[y * w];
    std::uint8_t* d = &bits[y * rowBytes];
    for (std::size_t x = 0; x < w; ++x)
      if (row[x] >= threshold) d[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
  }
  std::vector<std::uint8_t> filtered = filterUp(bits.data(), rowBytes, h);
  return pngFile(w, h, 1, false, {}, filtered, level);
}

}  // namespace corvane
